#pragma once

class Engine;

namespace content {

/// Adds the engine modules every scene of the game relies on, in frame order: input, physics,
/// rendering, UI, audio. The program, the tests and the benchmarks all assemble the engine
/// here. `headless` asks for offscreen drawing and virtual sound; a window run without a
/// display falls back to headless and says so. Returns whether the run is headless.
bool AddStandardModules(Engine& engine, bool headless);

/// Whether the current engine has every standard module; logs an error naming each one that is
/// missing (a game scene built on a partial engine would otherwise run with parts switched off).
bool CheckStandardModules(const char* scene);

}  // namespace content
