#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/vector.h"

class GameObject;
class MenuController;
class RectTransform;
class Text;

namespace content {

/// A Home card's Play and Hard buttons: they point the menu at the card's game, then start it.
/// The songs list starts the game picked last (the first game until one is picked).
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
};

/// Home's list of games, a page of cards at a time: a sideways finger drag over the list, the
/// mouse wheel over it, or the arrow buttons, turn the page.
class GamePages : public Component {
  public:
    std::vector<Ref<GameObject>> pages;
    /// The area a drag starts in.
    Ref<RectTransform> area;
    Ref<Text> label;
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
