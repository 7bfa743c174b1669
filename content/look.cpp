/*
 * Builds the UI pieces and the pictures behind them. Builders create a game object, place its
 * rectangle against a parent and add components to it, and the larger pieces are put together from
 * the smaller ones. Shapes are computed pixel by pixel as white textures whose alpha carries the
 * outline, so one texture serves any image colour; covers carry their own colours. Rounded shapes,
 * the disc and the backdrop's gradient are kept in function statics and shared between callers,
 * while rings and covers are built anew at each call.
 */
#include "content/look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/services/sound_handler.h"

namespace look {
namespace {

// Shape textures are drawn at half the element's canvas size: bilinear filtering keeps the
// edges smooth at that scale and the pictures stay small.
constexpr float kShapeScale = 0.5f;

// Turns a distance from an edge in pixels, negative inside the shape, into alpha with a ramp one
// pixel wide: -0.5 or less gives 1, 0 gives 0.5, 0.25 gives 0.25, and 0.5 or more gives 0.
float Coverage(float signedDistance) {
    return Mathf::Clamp01(0.5f - signedDistance);
}

}  // namespace

// A null `parent` leaves the new object without one.
GameObject* Node(GameObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 offsetMin, Vector2 offsetMax) {
    GameObject* o = GameObject::Create(name);
    if (parent) o->transform()->SetParent(parent->transform(), false);
    o->AddComponent<RectTransform>()->SetRect(anchorMin, anchorMax, offsetMin, offsetMax);
    return o;
}

// Both anchor corners share one point, so the parent's size moves the box but never stretches it.
// A size of {100, 40} with offset {10, 0} gives the corners {-40, -20} and {60, 20}.
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 size,
                Vector2 offset) {
    return Node(parent, name, anchor, anchor, offset - size * 0.5f, offset + size * 0.5f);
}

GameObject* UiRoot(const std::string& name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    auto* canvas = o->AddComponent<Canvas>();
    canvas->referenceResolution = {750, 1334};
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = sortingOrder;
    return o;
}

Text* Label(GameObject* o, const std::string& text, int fontSize, Color color,
            TextAnchor alignment) {
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    // A button's label stretches over the whole button, so it must leave the presses to the image
    // beneath.
    t->raycastTarget = false;
    return t;
}

Image* Fill(GameObject* o, Color color, bool takesPresses) {
    auto* image = o->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = takesPresses;
    return image;
}

// `size` only picks the texture and does not resize `o`; pass the size the object was laid out
// with, or the corners stretch.
Image* Card(GameObject* o, Vector2 size, float radius, Color color, bool takesPresses) {
    Image* image = Fill(o, color, takesPresses);
    image->sprite =
        Rounded(Mathf::RoundToInt(size.x), Mathf::RoundToInt(size.y), Mathf::RoundToInt(radius));
    return image;
}

Image* Backdrop(GameObject* canvas) {
    GameObject* o = Node(canvas, "Backdrop", {0, 0}, {1, 1});
    static const std::shared_ptr<const Texture> gradient =
        Texture::Gradient(4, 256, kBackground, kBackgroundTop);
    // White leaves the gradient's own colours unchanged.
    Image* image = Fill(o, Color::white());
    image->sprite = gradient;
    return image;
}

Button* MakeButton(GameObject* parent, const std::string& name, const std::string& label,
                   Vector2 anchor, Vector2 size, Vector2 offset, Color color, int fontSize,
                   Color ink) {
    GameObject* o = Box(parent, name, anchor, size, offset);
    // A radius of half the height rounds the ends into half circles.
    Card(o, size, size.y / 2, color, true);
    auto* button = o->AddComponent<Button>();
    auto* sound = o->AddComponent<SoundHandler>();
    button->onClick.AddListener(sound, &SoundHandler::PlaySFX, std::string("Click"));
    Label(Node(o, "Label", {0, 0}, {1, 1}), label, fontSize, ink);
    return button;
}

std::shared_ptr<const Texture> Rounded(int width, int height, int radius) {
    // Keyed by canvas units before scaling; entries stay for the whole run, so each new size adds
    // a texture for good.
    static std::map<std::tuple<int, int, int>, std::shared_ptr<const Texture>> made;
    auto key = std::make_tuple(width, height, radius);
    if (auto it = made.find(key); it != made.end()) return it->second;
    const int w = std::max(2, Mathf::RoundToInt(float(width) * kShapeScale));
    const int h = std::max(2, Mathf::RoundToInt(float(height) * kShapeScale));
    // The radius is capped at half the shorter side. A 600 x 190 button with radius 95 becomes 300
    // x 95 pixels with r = 47.5.
    const float r = std::min({float(radius) * kShapeScale, w / 2.0f, h / 2.0f});
    auto t = std::make_shared<Texture>(w, h, 4);
    // Opaque white everywhere but the four corners, whose edge is worked out per pixel.
    std::vector<uint8_t>& px = t->mutablePixels();
    std::fill(px.begin(), px.end(), uint8_t(255));
    const int corner = static_cast<int>(std::ceil(r));
    for (int y = 0; y < h; ++y) {
        // How far the pixel's centre lies beyond the straight part of the side; 0 marks a middle
        // row, which is already opaque.
        const float dy = std::max(0.0f, std::fabs(float(y) + 0.5f - h / 2.0f) - (h / 2.0f - r));
        if (dy <= 0) continue;
        for (int x = 0; x < w; ++x) {
            // The skipped pixels have dx = 0 and stay opaque: with w = 300 and corner = 48, x
            // jumps from 48 to 252. The second condition keeps x from being set back, which would
            // repeat the loop forever when w = 95 and corner = 48.
            if (x == corner && w - corner > corner) x = w - corner;  // the straight middle
            const float dx = std::max(0.0f, std::fabs(float(x) + 0.5f - w / 2.0f) - (w / 2.0f - r));
            const float alpha = Coverage(std::hypot(dx, dy) - r);
            // Only alpha changes; the colour stays white under the soft edge, so tinting leaves no
            // dark fringe.
            px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] = uint8_t(alpha * 255.0f + 0.5f);
        }
    }
    t->wrapMode = Texture::Wrap::CLAMP;
    t->Apply();
    made[key] = t;
    return t;
}

// `inner` is a share of the outer radius. Nothing is cached, so a caller that needs the ring again
// should keep it.
std::shared_ptr<const Texture> Ring(int size, float inner) {
    auto t = std::make_shared<Texture>(size, size, 4);
    const float outerR = size / 2.0f;
    const float innerR = outerR * inner;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(float(x) + 0.5f - outerR, float(y) + 0.5f - outerR);
            // The smaller coverage wins, so a pixel must be inside the outer circle and outside
            // the inner one. With size 100 and inner 0.8, d = 45 gives 1 and d = 40.25 gives 0.75.
            float a = std::min(Coverage(d - outerR), Coverage(innerR - d));
            t->SetPixel(x, y, {1, 1, 1, a});
        }
    t->wrapMode = Texture::Wrap::CLAMP;
    return t;
}

std::shared_ptr<const Texture> Disc() {
    static const std::shared_ptr<const Texture> disc = Texture::Disc(256);
    return disc;
}

std::shared_ptr<const Texture> Cover(Color top, Color bottom, uint32_t seed) {
    constexpr int kSize = 96;
    auto t = std::make_shared<Texture>(kSize, kSize, 4);
    // The sun's place follows the seed, so each cover differs.
    const float sunX = 24.0f + float(seed % 48);
    // Seed 100 puts the sun at (28, 54). Its centre stays within 24 to 71 across and 52 to 73 up,
    // so its radius of 16 clears the picture's edges and the hills, which reach 34 at most.
    const float sunY = 52.0f + float((seed / 48) % 22);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Row 0 is the bottom of the picture, so the blend runs upwards from `bottom`.
            Color c = Color::Lerp(bottom, top, float(y) / (kSize - 1));
            float d = std::hypot(float(x) - sunX, float(y) - sunY);
            c = Color::Lerp(c, kAccent, Coverage(d - 16.0f));
            // Hills along the bottom.
            float hill = 26.0f + 8.0f * std::sin(float(x) * 0.09f + float(seed));
            // The hills keep 15% of the sky's colour, so they take on each cover's tint.
            if (float(y) < hill) c = Color::Lerp(c, kInkDark, 0.85f);
            c.a = 1;
            t->SetPixel(x, y, c);
        }
    t->wrapMode = Texture::Wrap::CLAMP;
    return t;
}

}  // namespace look
