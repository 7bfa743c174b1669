#pragma once

#include <cstdint>

class Engine;

/// One number for the state a run ends in: the game's digest (scores at game over, words
/// drawn, songs chosen), the scene it ends in and where every active object of it stands. Equal
/// seeds give equal hashes; a seed that is lost or ignored shows as a different one.
uint64_t StateHash(const Engine& engine);
