#pragma once

/// A subsystem (input, physics, audio, rendering) that plugs into the frame. The engine calls
/// each hook at its place in the frame, modules in the order they were added.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    /// Step 1, after time has advanced: sample input, advance audio.
    virtual void BeginFrame() {}
    /// Step 3, after the components' `FixedUpdate`: one simulation step of `dt` seconds.
    virtual void FixedStep(float /*dt*/) {}
    /// Step 3, after every module's `FixedStep`: contact and trigger callbacks of that step.
    virtual void DeliverContacts() {}
    /// Step 4: `OnMouseDown` for a pointer that went down this frame.
    virtual void DeliverPresses() {}
    /// Step 8, before deferred destruction.
    virtual void Render() {}
};
