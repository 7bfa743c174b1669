/*
 * Polls the grid's progress string, doing nothing while either reference is unset.
 */
#include "game/games/push_tiles/tile_counter.h"

#include "engine/ui/text.h"
#include "game/games/push_tiles/push_tile_grid.h"

void TileCounter::Update() {
    if (grid && tm) tm->text = grid->TileString();
}
