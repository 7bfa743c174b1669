#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The page's file picker for the player's songs (the browser build; web/song_picker.js). The
/// browser decodes each picked file with its own decoder (MP3 and AAC too) into a 16-bit WAV
/// named after the file and hands it to the program as a file dropped on the window, so it is
/// added as a dropped file is; a lyric file picked with it lies beside it. Native builds have
/// no picker: songs are dropped on the window or put in the songs folder.
namespace BrowserSongs {

/// Whether this build can open a picker.
bool Available();
/// Opens the browser's picker (audio files and `.lrc`, several at once). Call it in the frame
/// of the player's tap: the browser opens a picker only while the tap's activation lasts. A
/// file larger than `maxBytes` or longer than `maxSeconds` is refused before it reaches the
/// program.
void Open(int64_t maxBytes, double maxSeconds);
/// The name of the picked file the browser is decoding, else empty.
const std::string& Reading();
/// One line for each file the page refused before it reached the program (it cannot be
/// decoded, is too long, too big, or does not fit in the browser's storage), oldest first;
/// each was logged when it came. Taking them clears them.
std::vector<std::string> TakeRefusals();
/// The name of the file the player picked that the page wrote as `path` (a song's WAV is named
/// after it, with another extension); empty for any other path.
std::string PickedName(const std::string& path);
/// The program is done with the file at `path` (added or refused): a picked song's WAV and the
/// lyric file beside it leave the page's memory. Any other file is left alone.
void Finished(const std::string& path);

}  // namespace BrowserSongs
