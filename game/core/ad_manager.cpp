#include "game/core/ad_manager.h"

#include "engine/core/log.h"
#include "game/core/game_data.h"

void AdManager::RequestAd(const std::string& adName) {
    std::shared_ptr<AdvertisingService> service = Advertising::Service();
    if (!service->IsReady(adName)) {
        Log::Debug("not ready");
        return;
    }
    isPlaying = true;
    // The result may come after this component is gone (a scene load while it shows).
    service->Show(adName, [self = Ref<AdManager>(this)](AdShowResult result) {
        if (AdManager* live = self.get())
            live->CheckResult(result);
        else
            isPlaying = false;
    });
    // The placement's name alone, on purpose: it is the trace of a request shown.
    Log::Debug("{}", adName);
}

void AdManager::ShowSkippableAd() {
    if (!GameData::adsOn) return;
    RequestAd("video");
    Log::Debug("AD TRIED");
}

void AdManager::ShowAd() {
    RequestAd("rewardedVideo");
    Log::Debug("AD TRIED");
}

void AdManager::ShowBanner() {
    if (GameData::adsOn) RequestAd("banner");
}

void AdManager::CheckResult(AdShowResult /*result*/) {
    isPlaying = false;
}

bool AdManager::AdsAreOn() const {
    return GameData::adsOn;
}

void AdManager::TurnAdsOff() {
    GameData::adsOn = false;
    GameData::Save();
}
