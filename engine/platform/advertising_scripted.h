#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/advertising.h"

/// An advertising service driven by a test: which placements are ready, and when and how each
/// shown advert ends. Records every call.
class ScriptedAdvertising : public AdvertisingService {
  public:
    struct InitializeCall {
        std::string gameId;
        bool testMode = false;
    };

    bool supported = true;
    bool initialized = false;
    std::set<std::string> readyPlacements;
    /// When set, every `Show` of a ready placement reports this before returning; otherwise
    /// the result waits for `Complete`.
    std::optional<AdShowResult> immediateResult;

    std::vector<InitializeCall> initializeCalls;
    /// Placements shown, in order (not-ready ones are not shown and report FAILED at once).
    std::vector<std::string> shown;

    bool isSupported() const override { return supported; }
    bool isInitialized() const override { return initialized; }
    void Initialize(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId, ResultCallback onResult) override;

    /// Reports `result` to the oldest show still waiting; false when none waits.
    bool Complete(AdShowResult result);
    size_t waitingCount() const { return waiting_.size(); }

  private:
    std::deque<ResultCallback> waiting_;
};
