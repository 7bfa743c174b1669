#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

class AudioSource;
class Text;

/// The Settings panel's "Sync": plays eight clicks on the output's grid and takes the player's
/// taps (button 0 going down anywhere) against the heard clock; the median offset goes to the
/// settings store (see sync_calibration.h). `Begin` starts a round, `ResetOffset` forgets the
/// stored offset.
class SyncCalibrator : public Component {
  public:
    enum class State { IDLE, STARTING, RUNNING };

    /// Plays the click: a clip one interval long with the click at its start, looped.
    Ref<AudioSource> clicks;
    /// Shows the offset, the round's progress and its outcome.
    Ref<Text> readout;

    void Begin();
    void ResetOffset();

    State state() const { return state_; }
    /// Heard-clock time of the first click not yet heard in this round (a round that has not
    /// started its clicks: 0).
    double NextClickTime() const;
    /// The offset in force, in milliseconds.
    float offsetMs() const { return offsetMs_; }

    void Awake() override;
    void Update() override;
    void OnDisable() override;

  private:
    void Finish();
    void Show(const std::string& text);

    State state_ = State::IDLE;
    double firstClick_ = 0;
    std::vector<double> taps_;
    float offsetMs_ = 0;
};
