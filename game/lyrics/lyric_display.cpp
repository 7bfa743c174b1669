#include "game/lyrics/lyric_display.h"

#include "engine/render/text_mesh.h"

std::string LyricDisplay::Format(const std::string& txt) const {
    if (!multiLine) return txt;
    std::string out;
    size_t start = 0;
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
