/*
 * Owns the physics world and forwards the engine's frame calls to it; events gathered by FixedStep
 * wait there until DeliverContacts.
 */
#include "engine/physics/physics_module.h"

#include "engine/physics/physics_world.h"

PhysicsModule::PhysicsModule() : world_(std::make_unique<PhysicsWorld>()) {}

// Defined here because unique_ptr needs the complete PhysicsWorld type to delete it.
PhysicsModule::~PhysicsModule() = default;

void PhysicsModule::BeginFrame() {
    world_->BeginFrame();
}

void PhysicsModule::FixedStep(float dt) {
    world_->Step(dt);
}

void PhysicsModule::DeliverContacts() {
    world_->DeliverContacts();
}

void PhysicsModule::DeliverPresses() {
    world_->DeliverPresses();
}
