#pragma once

#include <string>

#include "game/words/text_manager.h"

/// A song's lyric sheet: a word list whose entries are the lines of its text file.
class LyricManager : public TextManager {
  public:
    /// Shown for any line index outside the sheet.
    static inline const std::string fallbackLine = "velmora - side one";

    /// Splits at line feeds only, in file order: spaces stay inside lines, a carriage return
    /// stays at the end of its line, and a final line feed gives a last, empty line.
    void ConstructList() override;
    /// Line `indx`, or `fallbackLine` outside the sheet. Builds the list first if needed.
    const std::string& GetLyricAt(int indx);
    /// The same; `isValid` tells whether `indx` was inside the sheet.
    const std::string& GetLyricAt(int indx, bool& isValid);
    /// Lines in the sheet (builds it first if needed).
    int lineCount();
};
