#pragma once

/// What the last rendered frame cost.
struct RenderStats {
    /// GL draw calls, the screen overlay's included.
    int drawCalls = 0;
    /// Objects drawn in the 3D passes (every camera counted).
    int instances = 0;
    /// CPU time spent gathering, sorting and submitting the frame's draws, in milliseconds.
    double submitMs = 0;
};
