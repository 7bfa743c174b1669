#pragma once

#include "app/options.h"

class Engine;

/// Adds the standard engine modules (`content::AddStandardModules`) to `engine`.
/// Window mode falls back to headless (and says so) where no display or device is there;
/// `headless` reads the mode that is in effect afterwards. The renderer draws at `--graphics`,
/// or else at the stored "Graphics" setting.
void AddEngineModules(Engine& engine, const Options& options, bool& headless);
