#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/platform/advertising.h"

class GameObject;
class HouseAdvertising;

/// The live part of a house advert's panel object: ends the advert when its time is up, and
/// offers the close button's operation. Made by `HouseAdvertising::Show`; not for authoring.
class HouseAdvertPanel : public Component {
  public:
    std::string placementId;

    /// The close button: ends the advert now (SKIPPED while time is left, else FINISHED).
    void Close();
    /// Seconds until the advert ends by itself.
    float secondsLeft() const;

    void Update() override;
    void OnDestroy() override;

  private:
    friend class HouseAdvertising;
    std::weak_ptr<HouseAdvertising> service_;
};

/// Adverts of our own: a full-screen panel shown for `showSeconds` of real time (adverts
/// usually run while the game is paused), closed early by its close button, then the result
/// callback reports FINISHED (SKIPPED when closed early). The look of the panel is the game's:
/// `dressPanel` receives the empty panel object. One advert at a time; create with
/// `std::make_shared`.
class HouseAdvertising : public AdvertisingService,
                         public std::enable_shared_from_this<HouseAdvertising> {
  public:
    using PanelDresser = std::function<void(GameObject* panel, const std::string& placementId)>;

    float showSeconds = 5;
    /// The placements it serves; any other is never ready.
    std::vector<std::string> placements{"video", "rewardedVideo"};
    PanelDresser dressPanel;

    ~HouseAdvertising() override;

    bool isSupported() const override { return true; }
    bool isInitialized() const override { return initialized_; }
    /// House adverts need no game id and have no test mode.
    void Initialize(const std::string& gameId, bool testMode) override;
    /// Initialised, a served placement, and no advert showing.
    bool IsReady(const std::string& placementId) const override;
    /// Opens the panel (a root object named "HouseAdvert" that survives scene loads). Reports
    /// FAILED at once when the placement is not ready or no engine runs.
    void Show(const std::string& placementId, ResultCallback onResult) override;

    bool showing() const { return showing_; }
    float secondsLeft() const;
    /// The open panel object, or null.
    GameObject* panel() const;

  private:
    friend class HouseAdvertPanel;
    void Tick();
    void Finish(AdShowResult result, bool destroyPanel);

    bool initialized_ = false;
    bool showing_ = false;
    double shownAt_ = 0;
    ResultCallback onResult_;
    Ref<GameObject> panel_;
};
