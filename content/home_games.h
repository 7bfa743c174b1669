#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class Button;
class GameObject;
class MenuController;
class RectTransform;
class Text;

namespace content {

struct GameEntry;

/// A Home card's Play and Hard buttons: they point the menu at the card's game, then start it
/// with a song of the game's choosing (a random one; the Songs panel's rows pick one). The
/// game picked last is kept for the run, so the songs list starts it, also after Home is built
/// again (the first game of the catalogue until one is picked).
class GamePicker : public Component {
  public:
    Ref<MenuController> menu;
    std::string scene;
    std::string hardScene;
    /// The card's further scene, if it has one.
    std::string extraScene;

    void Select();
    void Play();
    void PlayHard();
    void PlayExtra();

    /// Points `menu` at the game picked last, or at the catalogue's first game before any pick.
    static void PointAtLastPick(MenuController& menu, const std::vector<GameEntry>& games);
    /// Forgets the pick (a fresh run; the tests).
    static void ForgetPick() { lastScene_.clear(); }

  private:
    static inline std::string lastScene_;
};

/// The Songs panel's note: which game its rows start (the menu's `gameStartSceneName`),
/// written each time the panel shows.
class SongListNote : public Component {
  public:
    Ref<MenuController> menu;
    Ref<Text> txt;

    void OnEnable() override;
};

/// The loading screen's tip: the how-to line of the game being loaded (the catalogue line of
/// the menu's `lastSceneName`), written each time the loading panel shows.
class LoadingTip : public Component {
  public:
    Ref<MenuController> menu;
    Ref<Text> txt;

    void OnEnable() override;
};

/// Home's list of games, a page of cards at a time: a sideways finger drag over the list, the
/// mouse wheel over it, or the arrow buttons, turn the page.
class GamePages : public Component {
  public:
    std::vector<Ref<GameObject>> pages;
    /// The area a drag starts in.
    Ref<RectTransform> area;
    Ref<Text> label;
    /// The page buttons: each looks, and is, disabled where there is no page to turn to.
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    /// Screen pixels of sideways travel that turn the page.
    float dragPixels = 80;

    int current() const { return current_; }
    void Show(int page);
    void Next() { Show(current_ + 1); }
    void Previous() { Show(current_ - 1); }

    void Start() override;
    void Update() override;

  private:
    int current_ = 0;
    bool dragging_ = false;
    Vector2 dragFrom_;
};

}  // namespace content
