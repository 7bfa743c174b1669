#pragma once

#include <string>

/// Atomic file writes (`Files::WriteAtomic`) done on a writer thread, so that no frame waits
/// for the disk to flush a file. Writes start in the order they were handed over. Every write
/// is a whole file, so a write to a path that is still waiting replaces the waiting content in
/// its place in line: the newest content of a path always lands last. Whatever is handed over
/// is written before the program exits normally (return from main or `exit`).
namespace SaveWriter {

/// Hands `bytes` over to be written to `path`; returns at once. A failed write keeps the
/// previous file, logs one error line ("`who`: cannot save "PATH" (why); the previous file is
/// kept") and makes the next `Flush` return false.
void Write(std::string path, std::string bytes, std::string who);
/// Waits until every write handed over so far has finished. False when one of the writes
/// finished since the last `Flush` failed.
bool Flush();

}  // namespace SaveWriter
