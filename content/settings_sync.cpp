/*
 * Builds the calibration card under the settings panel in three steps: objects, then their
 * components and values, then the references between them. The click is computed in memory rather
 * than loaded from a file. The calibrator gets the audio source and the readout text, and both
 * buttons call it directly, so nothing in this code runs once the card is built.
 */
#include "content/settings_sync.h"

#include <cmath>
#include <vector>

#include "content/look.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/music/sync_calibration.h"
#include "game/music/sync_calibrator.h"

namespace content {
namespace {

// One interval of the calibration's click: a short, bright tick at its very first sample (its
// peak, so the sound starts exactly on the grid line), then silence.
AudioClip SyncClick() {
    const int rate = AudioSettings::outputSampleRate();
    // Rounded to the nearest sample rather than cut off: an interval of 0.5 s at 44,100 samples a
    // second gives 22,050. The loop below needs the interval to be at least 0.01 s, or it would
    // write past the end.
    std::vector<float> samples(size_t(std::lround(sync_calibration::kInterval * rate)), 0.0f);
    constexpr double kTwoPi = 6.283185307179586;
    // The tick fills the first hundredth of a second, 480 samples at 48,000 a second. It fades by
    // a factor of e every 2 ms, so at the cut it is down to e^-5, under 1 % of its 0.6 peak.
    for (int i = 0; i < rate / 100; ++i)
        samples[size_t(i)] =
            float(0.6 * std::cos(kTwoPi * 1800.0 * i / rate) * std::exp(-i / (0.002 * rate)));
    return AudioClip::Create("Sync Click", std::move(samples), 1, rate);
}

}  // namespace

void BuildSyncCard(GameObject* settingsPanel) {
    // Objects
    GameObject* card = look::Box(settingsPanel, "Sync Card", {0.5f, 0.255f}, {670, 200});
    GameObject* title = look::Node(card, "Title", {0, 1}, {1, 1}, {40, -95}, {-220, -25});
    GameObject* about = look::Node(card, "About", {0, 0}, {1, 1}, {40, 25}, {-300, -100});
    GameObject* offset = look::Node(card, "Offset", {1, 1}, {1, 1}, {-250, -95}, {-40, -25});
    Button* start = look::MakeButton(card, "Start Button", "Start", {1, 0}, {120, 64}, {-232, 56},
                                     look::kPrimary, 28);
    Button* reset = look::MakeButton(card, "Reset Button", "Reset", {1, 0}, {120, 64}, {-100, 56},
                                     look::kNeutral, 28);

    // Components and values
    look::Card(card, {670, 200}, 34, look::kCard);
    look::Label(title, "Sync", 42, look::kInk, TextAnchor::MIDDLE_LEFT);
    look::Label(about, "Tap along to eight clicks", 28, look::kInkSoft, TextAnchor::UPPER_LEFT);
    Text* readout = look::Label(offset, "", 36, look::kAccent, TextAnchor::MIDDLE_RIGHT);
    auto* source = card->AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = SyncClick();
    auto* calibrator = card->AddComponent<SyncCalibrator>();

    // References
    calibrator->clicks = source;
    calibrator->readout = readout;
    start->onClick.AddListener(calibrator, &SyncCalibrator::Begin);
    reset->onClick.AddListener(calibrator, &SyncCalibrator::ResetOffset);
}

}  // namespace content
