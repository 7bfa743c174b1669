#pragma once

/// What the last rendered frame cost.
struct RenderStats {
    /// GL draw calls, the screen overlay's included.
    int drawCalls = 0;
    /// Of those, the screen overlay's.
    int overlayDrawCalls = 0;
    /// Objects drawn in the 3D passes (every camera counted).
    int instances = 0;
    /// CPU time spent gathering, sorting and submitting the frame's draws, in milliseconds.
    double submitMs = 0;
    /// The part of it this thread spent on the CPU (waits for the GL's own threads left out).
    double submitCpuMs = 0;
    /// Meshes, textures and atlas cells sent to the GL in this frame.
    int meshUploads = 0, textureUploads = 0;
    /// The frame's framebuffers were made in this frame (a new size or quality).
    bool targetsMade = false;
};
