/*
 * Keeps the enabled renderers in one array where each knows its own index, so leaving it takes
 * constant time.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/core/game_object.h"

void MeshRenderer::OnEnable() {
    link_.Reset(*this);
    slot_ = enabled_.size();
    enabled_.push_back(this);
}

void MeshRenderer::OnDisable() {
    if (slot_ >= enabled_.size() || enabled_[slot_] != this) return;
    // Swap-remove: pools switch many renderers on and off every second.
    MeshRenderer* last = enabled_.back();
    enabled_[slot_] = last;
    last->slot_ = slot_;
    enabled_.pop_back();
    // Has to come last: when this renderer is itself the final entry, the swap writes its old slot
    // back.
    slot_ = SIZE_MAX;
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<MeshRenderer>()->mesh = Mesh::Primitive(type);
    return o;
}
