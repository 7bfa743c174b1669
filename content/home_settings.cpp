/*
 * Builds the settings panel from cards stacked on one panel object, and hands back the panel
 * together with the song mode switch. The switch's pictures are computed pixel by pixel into
 * textures that live in function statics, so a build only borrows them, and they can be drawn
 * ahead of the first build. The volume card has no link between its buttons and its readout: the
 * buttons write to the sound-effect manager, and the readout reads the volume back from it at
 * every update.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/home_panels.h"
#include "content/look.h"
#include "content/settings_graphics.h"
#include "content/settings_sync.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/services/sfx_manager.h"
#include "game/services/sound_handler.h"
#include "game/ui/toggle_ui.h"

namespace content {
namespace {

/// The sound-effect volume as the player set it.
class VolumeReadout : public Component {
  public:
    Ref<Text> txt;
    void Update() override {
        // Looked up at every update, so the readout follows a manager that appears or goes, and
        // shows a dash while there is no manager or no source. Adding 0.5 before the cast rounds
        // to the nearest whole percent: a volume of 0.746 gives 75.1 and shows 75%.
        SFXManager* sfx = SFXManager::Instance();
        AudioSource* src = sfx ? sfx->source.get() : nullptr;
        if (Text* t = txt.get())
            t->text = src ? fmt::format("{}%", static_cast<int>(src->volume * 100 + 0.5f)) : "-";
    }
};

/// A switch picture: a track in `track` with the knob on the right (on) or the left (off).
std::shared_ptr<const Texture> SwitchPicture(bool on) {
    constexpr int kW = 128, kH = 64;
    auto t = std::make_shared<Texture>(kW, kH, 4);
    const Color track = on ? look::kSecondary : look::kNeutral;
    // The knob's centre is half a height in from its end: x = 96 when on, x = 32 when off.
    const float knobX = on ? kW - kH / 2.0f : kH / 2.0f;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The nearest point on the track's middle line, which runs from x = 32 to x = 96.
            // Measuring the distance from there gives a bar with round ends of radius 32.
            float cx = std::clamp(float(x) + 0.5f, kH / 2.0f, kW - kH / 2.0f);
            float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - kH / 2.0f);
            // Coverage falls from 1 to 0 over the last pixel, which smooths the edge. For pixel
            // (0, 32) the distance is about 31.5, so it comes out about half transparent.
            float inTrack = std::clamp(kH / 2.0f - d, 0.0f, 1.0f);
            float k = std::hypot(float(x) + 0.5f - knobX, float(y) + 0.5f - kH / 2.0f);
            // The knob's radius is 26, which leaves a rim of 6 pixels of track around it; its edge
            // is softened the same way.
            float inKnob = std::clamp(kH / 2.0f - 6 - k, 0.0f, 1.0f);
            Color c = Color::Lerp(track, look::kInk, inKnob);
            // Set after the blend, because the blend also yields an alpha: the outline must come
            // from the track's shape alone.
            c.a = inTrack;
            t->SetPixel(x, y, c);
        }
    // Keeps filtering at one edge from picking up pixels of the opposite edge.
    t->wrapMode = Texture::Wrap::CLAMP;
    return t;
}

// Drawn once for the run: every visit to Home shows the same two pictures.
const std::shared_ptr<const Texture>& SwitchPictureOf(bool on) {
    // Both statics are set up on the first call, whichever picture it asks for. The language runs
    // that set-up once even if two threads arrive together; the second waits for it.
    static const std::shared_ptr<const Texture> onPicture = SwitchPicture(true);
    static const std::shared_ptr<const Texture> offPicture = SwitchPicture(false);
    return on ? onPicture : offPicture;
}

/// "Song mode": a switch that turns the songs on and off while playing.
Toggle* BuildSongModeCard(GameObject* panel) {
    GameObject* card = look::Box(panel, "Song Mode", {0.5f, 0.74f}, {670, 200});
    look::Card(card, {670, 200}, 34, look::kCard);
    // The text stops 220 short of the card's right edge, clear of the switch, which is 160 wide
    // and centred 110 from that edge.
    look::Label(look::Node(card, "Title", {0, 1}, {1, 1}, {40, -95}, {-220, -25}), "Song mode", 42,
                look::kInk, TextAnchor::MIDDLE_LEFT);
    look::Label(look::Node(card, "About", {0, 0}, {1, 1}, {40, 25}, {-220, -100}),
                "Hear the songs while you play", 28, look::kInkSoft, TextAnchor::UPPER_LEFT);
    GameObject* switchObject = look::Box(card, "Switch", {1, 0.5f}, {160, 80}, {-110, 0});
    Image* switchImage = look::Fill(switchObject, Color::white(), true);
    auto* songToggle = switchObject->AddComponent<Toggle>();
    auto* songToggleLook = switchObject->AddComponent<SongModeToggleUI>();
    songToggleLook->onSprite = SwitchPictureOf(true);
    songToggleLook->offSprite = SwitchPictureOf(false);
    // Gives the image a picture from the start, before the menu has set the switch from the save.
    switchImage->sprite = songToggleLook->onSprite;
    songToggleLook->btnImage = switchImage;
    songToggleLook->toggle = songToggle;
    auto* toggleSound = switchObject->AddComponent<SoundHandler>();
    songToggle->onValueChanged.AddListener(toggleSound, &SoundHandler::PlaySFX,
                                           std::string("Click"));
    return songToggle;
}

/// "Sound effects": the volume in percent and four levels to pick from.
void BuildVolumeCard(GameObject* panel) {
    GameObject* card = look::Box(panel, "Sound Effects", {0.5f, 0.56f}, {670, 250});
    look::Card(card, {670, 250}, 34, look::kCard);
    look::Label(look::Node(card, "Title", {0, 1}, {1, 1}, {40, -95}, {-200, -25}), "Sound effects",
                42, look::kInk, TextAnchor::MIDDLE_LEFT);
    // Fills the strip that the title leaves free: the title ends 200 from the right edge, and the
    // readout runs from there to 40 from it.
    GameObject* volume = look::Node(card, "Volume", {1, 1}, {1, 1}, {-200, -95}, {-40, -25});
    Text* volumeText = look::Label(volume, "", 40, look::kAccent, TextAnchor::MIDDLE_RIGHT);
    volume->AddComponent<VolumeReadout>()->txt = volumeText;
    // The starting volume of 0.75 set in BuildKeepers matches none of these, so without a stored
    // volume the readout shows 75% until a button is pressed.
    const std::vector<std::pair<std::string, float>> levels{
        {"Off", 0.0f}, {"Low", 0.35f}, {"Mid", 0.7f}, {"Full", 1.0f}};
    for (size_t i = 0; i < levels.size(); ++i) {
        const float level = levels[i].second;
        // Four buttons 156 apart, at -234, -78, 78 and 234 from the middle; at 140 wide they leave
        // gaps of 16. A fifth level would need new spacing to stay on the card.
        Button* b = look::MakeButton(card, levels[i].first + " Button", levels[i].first, {0.5f, 0},
                                     {140, 84}, {-234 + 156 * float(i), 72}, look::kNeutral, 32);
        // The level is captured by value because the listener outlives the local list. The manager
        // is looked up at the press, and without one the press does nothing.
        b->onClick.AddListener([level] {
            if (SFXManager* sfx = SFXManager::Instance()) sfx->SetVolume(level);
        });
    }
}

}  // namespace

// One call is enough for both pictures, since the first use of SwitchPictureOf draws the pair.
void PrepareSwitchPictures() {
    SwitchPictureOf(true);
}

SettingsPanel BuildSettingsPanel(GameObject* screen, MenuController* menu) {
    GameObject* panel = Panel(screen, "Settings Panel", "Settings");
    Toggle* songMode = BuildSongModeCard(panel);
    BuildVolumeCard(panel);
    BuildGraphicsCard(panel);
    BuildSyncCard(panel);
    BackButton(panel, menu);
    return {panel, songMode};
}

}  // namespace content
