#pragma once

#include <string>

/// Flushes files that are already in place to the disk (`fsync` of the file and its folder)
/// on a thread of its own, so that a frame that saves never waits for the disk. The file is
/// whole and readable under its name before it is handed over; only its durability against a
/// power cut waits. The thread lives only while there is work, so a process that forks while
/// idle (as tests do) leaves none behind in the child. Whatever is handed over is flushed
/// before the program exits normally.
namespace DiskSync {

/// Hands over a file just written and renamed into place; returns at once. A path handed over
/// again before its flush has started is flushed once. A failed flush logs one error line and
/// makes the next `Flush` return false.
void Later(std::string path);
/// Waits until every file handed over so far is flushed. False when one of the flushes
/// finished since the last `Flush` failed.
bool Flush();

}  // namespace DiskSync
