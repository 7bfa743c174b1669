#pragma once

#include <optional>
#include <string>

/// Files the content reads (fonts, word lists, lyric sheets, songs, sounds). Committed assets
/// live in the repository's assets/ folder; assets made at build time (the synthesised songs
/// and sounds) live in the build's generated folder. Paths are relative, e.g. "words/3.txt".
class Assets {
  public:
    /// The full path of an asset: the generated folder when the file is there, else assets/.
    static std::string Path(const std::string& relative);
    /// The whole file as text, or nothing (and one log line naming the file).
    static std::optional<std::string> ReadText(const std::string& relative);
    /// Overrides both folders (tests, installs).
    static void SetFolders(const std::string& committed, const std::string& generated);
    static const std::string& committedFolder();
    static const std::string& generatedFolder();
};
