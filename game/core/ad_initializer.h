#pragma once

#include <string>

#include "engine/core/component.h"

/// Starts the advertising service once, before its first frame. The game ids are settings
/// (keys below, empty unless the build supplies them); a setting, when present, replaces the
/// field.
class AdInitializer : public Component {
  public:
    static constexpr const char* kAndroidGameIdKey = "androidGameId";
    static constexpr const char* kIosGameIdKey = "iosGameId";

    std::string androidGameId;
    std::string iosGameId;
    bool testMode = false;

    /// The id of the platform the game runs on (desktop builds stand in for Android).
    const std::string& GameIdForThisPlatform() const;

    void Start() override;
};
