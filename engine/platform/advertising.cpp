/*
 * Keeps the one current advertising service behind a function-local static, built on first use,
 * with a fallback that fails each Show through its callback.
 */
#include "engine/platform/advertising.h"

#include "engine/core/log.h"

void UnsupportedAdvertising::Show(const std::string& placementId, ResultCallback onResult) {
    Log::Warning("Advertising: no advertising service on this platform; \"{}\" not shown",
                 placementId);
    if (onResult) onResult(AdShowResult::FAILED);
}

namespace {

std::shared_ptr<AdvertisingService>& Current() {
    static std::shared_ptr<AdvertisingService> service = std::make_shared<UnsupportedAdvertising>();
    return service;
}

}  // namespace

std::shared_ptr<AdvertisingService> Advertising::Service() {
    return Current();
}

void Advertising::SetService(std::shared_ptr<AdvertisingService> service) {
    // Callers still holding the previous pointer keep that service alive after the swap.
    Current() = service ? std::move(service) : std::make_shared<UnsupportedAdvertising>();
}
