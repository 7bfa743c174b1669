/*
 * Formats a text and puts the same result on both meshes. Colon splitting runs before wrapping, so
 * that wrapping counts its columns afresh after each break; lists are joined and take the same
 * path. Mesh sizes are set in Start and not with the text.
 */
#include "game/lyrics/lyric_display.h"

#include "engine/render/text_mesh.h"

namespace {

/// Each line of `txt` broken at spaces into lines of at most `width` characters where its
/// words allow.
std::string Wrap(const std::string& txt, size_t width) {
    std::string out;
    size_t column = 0;
    size_t i = 0;
    while (i < txt.size()) {
        if (txt[i] == '\n') {
            out += '\n';
            column = 0;
            ++i;
            continue;
        }
        if (txt[i] == ' ') {
            ++i;
            // A space is written only when a word follows it on the same line, so runs of spaces
            // shrink to one and edge spaces vanish.
            if (column > 0 && i < txt.size() && txt[i] != ' ' && txt[i] != '\n') {
                const size_t end = txt.find_first_of(" \n", i);
                const size_t word = (end == std::string::npos ? txt.size() : end) - i;
                // At width 10, "hello world" needs 5 + 1 + 5 = 11 columns and breaks.
                if (column + 1 + word > width) {
                    out += '\n';
                    column = 0;
                } else {
                    out += ' ';
                    ++column;
                }
            }
            continue;
        }
        out += txt[i];
        ++column;
        ++i;
    }
    return out;
}

std::string SplitAtColons(const std::string& txt) {
    std::string out;
    size_t start = 0;
    // The loop runs one past the end so that the last piece is written too.
    for (size_t i = 0; i <= txt.size(); ++i) {
        if (i == txt.size() || txt[i] == ':') {
            out.append(txt, start, i - start);
            out += '\n';
            start = i + 1;
        }
    }
    size_t end = out.find_last_not_of(" \t\n\r\f\v");
    out.erase(end == std::string::npos ? 0 : end + 1);
    return out;
}

}  // namespace

std::string LyricDisplay::Format(const std::string& txt) const {
    const std::string lines = multiLine ? SplitAtColons(txt) : txt;
    // Zero and negative widths skip wrapping, so the cast to size_t never sees a negative.
    return wrapWidth > 0 ? Wrap(lines, static_cast<size_t>(wrapWidth)) : lines;
}

void LyricDisplay::WriteText(const std::string& txt) {
    std::string shown = Format(txt);
    if (front) front->text = shown;
    if (back) back->text = shown;
}

void LyricDisplay::WriteList(const std::vector<std::string>& txt) {
    std::string joined;
    for (const std::string& s : txt)
        joined += s + "\n";
    WriteText(joined);
}

float LyricDisplay::CharacterSize() const {
    // Size 512 gives 512 / (256 / 0.02) = 0.04.
    if (textSize > baseSize) return float(textSize) / (float(baseSize) / baseChar);
    return multiplier * baseChar;
}

void LyricDisplay::Start() {
    const float size = CharacterSize();
    for (TextMesh* mesh : {front.get(), back.get()}) {
        if (!mesh) continue;
        mesh->characterSize = size;
        mesh->fontSize = textSize;
    }
}
