/*
 * Takes the game ids from the settings, then initializes the advertising service with the one for
 * this platform.
 */
#include "game/core/ad_initializer.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/platform/advertising.h"
#include "engine/platform/settings_store.h"

const std::string& AdInitializer::GameIdForThisPlatform() const {
#if defined(__APPLE__) && TARGET_OS_IPHONE
    return iosGameId;
#else
    return androidGameId;
#endif
}

void AdInitializer::Start() {
    // The field is passed as the fallback, so it must hold its default before this call.
    androidGameId = SettingsStore::GetString(kAndroidGameIdKey, androidGameId);
    iosGameId = SettingsStore::GetString(kIosGameIdKey, iosGameId);
    std::shared_ptr<AdvertisingService> service = Advertising::Service();
    if (service->isSupported() && !service->isInitialized())
        service->Initialize(GameIdForThisPlatform(), testMode);
}
