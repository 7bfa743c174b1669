/*
 * Runs one timed advert at a time on a panel object. Show stores the callback and start time, then
 * links the panel back to the service by weak pointer. The panel's Update drives Tick, which ends
 * the advert once no time is left. Timeout, Close and outside destruction all end in Finish, whose
 * showing_ check lets only the first of them report.
 */
#include "engine/platform/advertising_house.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

void HouseAdvertPanel::Close() {
    if (auto s = service_.lock())
        s->Finish(s->secondsLeft() > 0 ? AdShowResult::SKIPPED : AdShowResult::FINISHED, true);
}

float HouseAdvertPanel::secondsLeft() const {
    auto s = service_.lock();
    return s ? s->secondsLeft() : 0.0f;
}

void HouseAdvertPanel::Update() {
    if (auto s = service_.lock()) s->Tick();
}

void HouseAdvertPanel::OnDestroy() {
    // Destroyed from outside (the engine shutting down) while the advert still runs.
    auto s = service_.lock();
    // The panel comparison matters when a callback has already opened another advert: the old
    // panel's destruction must not end the new one.
    if (s && s->showing_ && s->panel_.get() == gameObject()) s->Finish(AdShowResult::FAILED, false);
}

HouseAdvertising::~HouseAdvertising() {
    // The panel's weak pointer has expired by now, so its OnDestroy does nothing.
    if (GameObject* p = panel_.get()) Destroy(p);
}

void HouseAdvertising::Initialize(const std::string&, bool) {
    initialized_ = true;
}

bool HouseAdvertising::IsReady(const std::string& placementId) const {
    return initialized_ && !showing_ &&
           std::find(placements.begin(), placements.end(), placementId) != placements.end();
}

void HouseAdvertising::Show(const std::string& placementId, ResultCallback onResult) {
    if (!IsReady(placementId) || !Engine::TryCurrent()) {
        if (onResult) onResult(AdShowResult::FAILED);
        return;
    }
    // Without a shared owner the panel's weak pointer would be empty, Tick would never run and the
    // advert would never time out.
    if (weak_from_this().expired()) {
        Log::Error("Advertising: make house adverts with std::make_shared; \"{}\" not shown",
                   placementId);
        if (onResult) onResult(AdShowResult::FAILED);
        return;
    }
    showing_ = true;
    shownAt_ = Time::unscaledTimeAsDouble;
    onResult_ = std::move(onResult);
    GameObject* p = GameObject::Create("HouseAdvert");
    DontDestroyOnLoad(p);
    panel_ = p;
    auto* live = p->AddComponent<HouseAdvertPanel>();
    live->placementId = placementId;
    live->service_ = weak_from_this();
    if (dressPanel) dressPanel(p, placementId);
}

float HouseAdvertising::secondsLeft() const {
    if (!showing_) return 0;
    // Shown at 10 for 5 seconds, it has 3 left at 12; at 16 the -1 becomes 0.
    double left = shownAt_ + showSeconds - Time::unscaledTimeAsDouble;
    return static_cast<float>(std::max(0.0, left));
}

GameObject* HouseAdvertising::panel() const {
    return panel_.get();
}

void HouseAdvertising::Tick() {
    if (showing_ && secondsLeft() <= 0) Finish(AdShowResult::FINISHED, true);
}

void HouseAdvertising::Finish(AdShowResult result, bool destroyPanel) {
    if (!showing_) return;
    // Cleared before Destroy and the callback, so that neither can finish this advert twice.
    showing_ = false;
    if (destroyPanel) Destroy(panel_.get());
    panel_ = nullptr;
    // The callback may show the next advert, so it runs last, from a local.
    ResultCallback onResult = std::move(onResult_);
    onResult_ = nullptr;
    if (onResult) onResult(result);
}
