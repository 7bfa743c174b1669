#pragma once

#include <memory>

#include "engine/core/engine_module.h"

class PhysicsWorld;

/// Runs the physics world: one simulation step per fixed step, then the contact and trigger
/// callbacks of that step, and `OnMouseDown` for a pointer that went down this frame (a ray
/// from the main camera to the nearest collider).
class PhysicsModule : public EngineModule {
  public:
    PhysicsModule();
    ~PhysicsModule() override;
    PhysicsModule(const PhysicsModule&) = delete;
    PhysicsModule& operator=(const PhysicsModule&) = delete;

    void BeginFrame() override;
    void FixedStep(float dt) override;
    void DeliverContacts() override;
    void DeliverPresses() override;

  private:
    std::unique_ptr<PhysicsWorld> world_;
};
