/*
 * Runs a calibration round as a small state machine advanced by `Update`. `Begin` arms it,
 * STARTING waits for a good moment to start the looped clicks, and RUNNING collects taps until the
 * last click's window closes. `Finish` then rebuilds the click times from `firstClick_` and hands
 * them to `Evaluate` and `Apply`. Taps and clicks are compared on one clock, `smoothDspTime`,
 * which the offset depends on.
 */
#include "game/music/sync_calibrator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/text.h"
#include "game/music/sync_calibration.h"

namespace sc = sync_calibration;

void SyncCalibrator::Awake() {
    offsetMs_ = float(sc::StoredOffsetSeconds() * 1000);
    Show(fmt::format("{:.0f} ms", offsetMs_));
}

void SyncCalibrator::Begin() {
    // A second press during a round is ignored, so it cannot clear the taps already taken.
    if (state_ != State::IDLE || !clicks) return;
    if (!AudioModule::Current()) {
        Log::Warning("Sync: there is no audio output to click on; nothing to calibrate");
        return;
    }
    state_ = State::STARTING;
    taps_.clear();
    Show("Listen\u2026");
}

void SyncCalibrator::ResetOffset() {
    if (state_ != State::IDLE) return;
    SettingsStore::DeleteKey(sc::kOffsetKey);
    offsetMs_ = 0;
    Show("0 ms");
}

double SyncCalibrator::NextClickTime() const {
    if (state_ != State::RUNNING) return 0;
    const double now = AudioSettings::smoothDspTime();
    // Rounds up to the next click: with the first at 8.0 s and now at 9.0 s, 1.25 intervals become
    // 2, giving 9.6 s. Before the first click the lower bound of 0 gives the first click itself.
    const double k = std::max(0.0, std::ceil((now - firstClick_) / sc::kInterval));
    return firstClick_ + k * sc::kInterval;
}

void SyncCalibrator::Update() {
    const double now = AudioSettings::smoothDspTime();
    if (state_ == State::STARTING) {
        // Start the clicks in the middle of an interval: the source starts within a buffer or
        // two, well before the next grid line, so the first click heard is that line's.
        const double phase = std::fmod(now, sc::kInterval) / sc::kInterval;
        // At most 0.6 of an interval has passed here, which leaves at least 0.32 s before the next
        // grid line.
        if (phase < 0.3 || phase > 0.6) return;
        clicks->loop = true;
        clicks->PlayOnGrid(sc::kInterval);
        firstClick_ = sc::kInterval * (std::floor(now / sc::kInterval) + 1);
        state_ = State::RUNNING;
        return;
    }
    if (state_ != State::RUNNING) return;
    // A tap is stamped with this frame's clock reading. Taps before the first click are kept too;
    // `Evaluate` sorts them out.
    if (Input::GetMouseButtonDown(0)) taps_.push_back(now);
    // The round stays open half an interval past the eighth click so that a late tap can still
    // match it. From a first click at 10.4 s the last is at 16.0 s and the round ends at 16.4 s.
    const double last = firstClick_ + (sc::kClicks - 1) * sc::kInterval;
    if (now < last + sc::kInterval / 2) {
        const int heard = now < firstClick_ ? 0 : int((now - firstClick_) / sc::kInterval) + 1;
        Show(fmt::format("{} / {}", std::min(heard, sc::kClicks), sc::kClicks));
        return;
    }
    Finish();
}

void SyncCalibrator::Finish() {
    // Stopped half an interval after the last click, so the next one is never heard.
    clicks->Stop();
    state_ = State::IDLE;
    std::vector<double> times;
    for (int i = 0; i < sc::kClicks; ++i)
        times.push_back(firstClick_ + i * sc::kInterval);
    const sc::Result r = sc::Evaluate(times, taps_, sc::kInterval);
    // `Apply` returns the offset in force, so a rejected round shows the old value again.
    offsetMs_ = sc::Apply(r);
    Show(r.ok ? fmt::format("{:.0f} ms", offsetMs_)
              : fmt::format("{:.0f} ms (try again)", offsetMs_));
}

void SyncCalibrator::OnDisable() {
    // Leaving the panel mid-round drops the round.
    if (state_ == State::IDLE) return;
    if (clicks) clicks->Stop();
    state_ = State::IDLE;
    // Only `Finish` changes the offset during a round, so this is still the value from before it.
    Show(fmt::format("{:.0f} ms", offsetMs_));
}

void SyncCalibrator::Show(const std::string& text) {
    if (Text* t = readout.get()) t->text = text;
}
