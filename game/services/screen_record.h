#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

/// A development key: "0" on the main keyboard row saves a screenshot as `prefix`_`count` in
/// the data folder. The first one created is the single instance for the whole run (kept
/// across scene loads, so the counter keeps going); later copies destroy their own object.
class ScreenRecord : public Component {
  public:
    std::string prefix;
    int count = 0;

    /// The live singleton, or null. Do not keep the pointer across frames.
    static ScreenRecord* Instance() { return instance_.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    static inline Ref<ScreenRecord> instance_;
};
