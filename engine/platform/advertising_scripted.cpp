/*
 * Plays adverts from a script: it records calls, takes readiness from readyPlacements, and answers
 * with immediateResult or queues the callback until Complete.
 */
#include "engine/platform/advertising_scripted.h"

void ScriptedAdvertising::Initialize(const std::string& gameId, bool testMode) {
    initializeCalls.push_back({gameId, testMode});
    initialized = true;
}

bool ScriptedAdvertising::IsReady(const std::string& placementId) const {
    return readyPlacements.count(placementId) > 0;
}

void ScriptedAdvertising::Show(const std::string& placementId, ResultCallback onResult) {
    if (!IsReady(placementId)) {
        if (onResult) onResult(AdShowResult::FAILED);
        return;
    }
    shown.push_back(placementId);
    if (immediateResult) {
        if (onResult) onResult(*immediateResult);
        return;
    }
    // An empty callback is queued too, so it still takes one Complete.
    waiting_.push_back(std::move(onResult));
}

bool ScriptedAdvertising::Complete(AdShowResult result) {
    if (waiting_.empty()) return false;
    ResultCallback onResult = std::move(waiting_.front());
    // Removed before the call, so the callback may itself use Show or Complete.
    waiting_.pop_front();
    if (onResult) onResult(result);
    return true;
}
