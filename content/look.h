#pragma once

#include <memory>
#include <string>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/text_layout.h"
#include "engine/render/texture.h"

class Button;
class GameObject;
class Image;
class Text;

/// The game's look: one colour theme for every scene, and the small pieces the scenes' UI is
/// built from. Sizes are canvas units of the 750 x 1334 reference screen.
namespace look {

// Night-time stage: deep indigo, a pink lead colour, teal for the second choice, gold for
// what glows.
inline constexpr Color kBackground = Color::Rgb255(22, 18, 56);
inline constexpr Color kBackgroundTop = Color::Rgb255(62, 31, 112);
inline constexpr Color kCard = Color::Rgb255(43, 35, 92);
inline constexpr Color kCardLight = Color::Rgb255(62, 52, 124);
inline constexpr Color kPrimary = Color::Rgb255(255, 79, 139);
inline constexpr Color kSecondary = Color::Rgb255(46, 196, 182);
inline constexpr Color kAccent = Color::Rgb255(255, 200, 69);
inline constexpr Color kNeutral = Color::Rgb255(84, 72, 158);
inline constexpr Color kInk = Color::Rgb255(255, 246, 236);
inline constexpr Color kInkSoft = Color::Rgb255(190, 180, 232);
inline constexpr Color kInkDark = Color::Rgb255(30, 22, 64);
inline constexpr Color kWarning = Color::Rgb255(255, 89, 100);
inline constexpr Color kShade = Color::Rgb255(10, 8, 28, 200);
/// The dial's face behind the wedge.
inline constexpr Color kTrack = Color::Rgb255(14, 11, 38);

/// A new UI object under `parent`, laid out by anchor corners and offsets.
GameObject* Node(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 offsetMin = {0, 0}, Vector2 offsetMax = {0, 0});
/// A new UI object of `size` whose centre sits `offset` away from the anchor point.
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size,
                Vector2 offset = {0, 0});
/// A root object with a canvas scaled from the reference screen.
GameObject* UiRoot(const std::string& name, int sortingOrder = 0);

/// A label that takes no presses.
Text* Label(GameObject* o, const std::string& text, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MIDDLE_CENTER);
/// A plain colour over the whole element (takes presses unless told otherwise).
Image* Fill(GameObject* o, Color color, bool takesPresses = false);
/// A rounded card of `size` canvas units with corners of `radius`.
Image* Card(GameObject* o, Vector2 size, float radius, Color color, bool takesPresses = false);
/// The screen's backdrop: the theme's gradient, from the bottom colour up.
Image* Backdrop(GameObject* canvas);

/// A pill-shaped button with a centred label; clicks play the "Click" sound in song mode.
Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                   Vector2 anchor, Vector2 size, Vector2 offset, Color color, int fontSize = 40,
                   Color ink = kInk);

/// White shapes (pictures are tinted by the image colour), made once per size.
std::shared_ptr<const Texture> Rounded(int width, int height, int radius);
/// A white ring: full alpha between `inner` and 1 of the radius.
std::shared_ptr<const Texture> Ring(int size, float inner);
std::shared_ptr<const Texture> Disc();
/// A square cover picture for a promotion: two colours and a sun.
std::shared_ptr<const Texture> Cover(Color top, Color bottom, uint32_t seed);

}  // namespace look
