// Prepares the committed word lists assets/words/2.txt ... 8.txt from Debian's wamerican list:
//   word_lists <dictionary> <filter file>... --out <folder>
// Run it through the build target `word-lists` after changing a filter file, and commit the
// result.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/word_lists/word_filter.h"

namespace {

// Reads the file as raw bytes, so carriage returns stay in and are left to the line parser. If the
// file cannot be opened, `out` keeps its old value; an empty file counts as success.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An "--out" with nothing after it is taken as an input; if no folder was given earlier,
        // the usage check below then stops the run. When the option is repeated, the last folder
        // wins.
        if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else
            inputs.push_back(a);
    }
    if (inputs.empty() || out.empty()) {
        std::fprintf(stderr, "usage: word_lists <dictionary> <filter file>... --out <folder>\n");
        return 2;
    }
    std::string dictionary;
    // The order of inputs matters: the first is the dictionary, all later ones are filter files.
    if (!ReadFile(inputs[0], dictionary)) {
        std::fprintf(stderr, "word_lists: cannot read %s (install wamerican)\n", inputs[0].c_str());
        return 1;
    }
    wordlists::Filter filter;
    for (size_t i = 1; i < inputs.size(); ++i) {
        std::string text;
        if (!ReadFile(inputs[i], text)) {
            std::fprintf(stderr, "word_lists: cannot read %s\n", inputs[i].c_str());
            return 1;
        }
        // Parse adds to what the filter already holds, so the files act as one and their order
        // does not change the result.
        filter.Parse(text);
    }
    std::filesystem::create_directories(out);
    auto lists = wordlists::BuildLists(dictionary, filter);
    for (size_t i = 0; i < lists.size(); ++i) {
        // Index 0 holds the two-letter words, so it goes to 2.txt, and index 6 to 8.txt.
        int length = int(i) + wordlists::MIN_LENGTH;
        auto path = std::filesystem::path(out) / (std::to_string(length) + ".txt");
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << wordlists::FileText(lists[i]);
        if (!file) {
            std::fprintf(stderr, "word_lists: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("word_lists: %d letters: %zu words\n", length, lists[i].size());
    }
    return 0;
}
