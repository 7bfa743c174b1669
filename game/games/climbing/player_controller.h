#pragma once

#include "engine/core/component.h"
#include "engine/core/event_list.h"
#include "engine/core/object.h"

class Animator;
class GameManager;
class Rigidbody;

/// The climbing game's runner: its jumping and running poses, and what its contacts mean to
/// the rules. It moves nothing itself; physics and the scene's mover do.
class PlayerController : public Component {
  public:
    Ref<GameManager> gm;
    Ref<Animator> anim;
    Ref<Rigidbody> rb;
    /// From a platform landing to the next jump.
    bool isRunning = false;
    /// Called after each landing's rules, for the scene's rewards.
    EventList<> landed;

    void Jump();
    void Run();

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
};
