#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/platform/advertising.h"

/// Asks the advertising service for a placement when it is ready, and honours the player's
/// saved switch that turns adverts off. Placements: "video" (skippable), "rewardedVideo",
/// "banner".
class AdManager : public Component {
  public:
    /// Set while an advert handed to the service has not reported back.
    static inline bool isPlaying = false;

    /// Shows `adName` when the service has it ready (and logs the name); otherwise logs
    /// "not ready".
    void RequestAd(const std::string& adName);
    /// The skippable placement, only while adverts are on.
    void ShowSkippableAd();
    /// The rewarded placement, whether or not adverts are on.
    void ShowAd();
    void ShowBanner();
    void CheckResult(AdShowResult result);
    bool AdsAreOn() const;
    /// Turns adverts off for good and saves at once.
    void TurnAdsOff();
};
