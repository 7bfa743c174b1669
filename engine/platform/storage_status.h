#pragma once

/// Whether the player's data is being kept, for the screens that must say so: false after a
/// save that could not be written, or (in the browser) a copy that the browser's storage
/// refused, until the same step next succeeds.
namespace StorageStatus {

enum class Step { SAVE, BROWSER_COPY };

void Note(Step step, bool kept);
/// True while the last save or the last browser copy failed.
bool Failed();

}  // namespace StorageStatus
