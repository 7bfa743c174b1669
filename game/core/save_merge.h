#pragma once

#include "game/core/user_data.h"

/// What a save stores when the file may have been changed by another instance of the game
/// (a second window on the same data folder, another browser tab) since this one last read
/// or wrote it. `stored` is the file now, `mine` the fields to save and `base` what this
/// instance last read or wrote, so that a change made here can be told from a stale value:
/// - each best score is the higher of the two, so a stale copy never lowers one;
/// - the advert counter is the stored one plus the game overs played here since `base`;
/// - adverts stay off once either side turned them off (bought), and `boughtItems` is the
///   union, stored entries first: nothing bought is ever lost;
/// - the song mode and song number are this instance's when it changed them, else stored.
UserData MergeSaves(const UserData& stored, const UserData& mine, const UserData& base);
