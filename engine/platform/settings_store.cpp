/*
 * Holds typed values in memory and mirrors them to one text file, one entry a line as type letter,
 * key and value parted by tabs. Load replaces the map with what the file says, and the getters
 * read only the map. Put and DeleteKey change the map first and then call Save, which rewrites the
 * whole file from it. keepAside_ carries one fact from Load to Save: the file exists but could not
 * be read, so it has to be moved away before anything is written in its place.
 */
#include "engine/platform/settings_store.h"

#include <fmt/format.h>

#include <charconv>
#include <sstream>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"

namespace {

constexpr const char* kFileName = "settings.txt";
// A handful of keys; anything near this size is not a settings file.
constexpr size_t kMaxFileBytes = 1 << 20;

// Keys and strings are stored escaped so that tabs and line breaks survive.
std::string Escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The backslash itself has to be escaped too; otherwise a key holding a backslash followed
        // by "t" would come back from Unescape as a tab.
        if (c == '\\')
            out += "\\\\";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

// Undoes Escape in one pass from left to right, so an escaped backslash followed by "t" stays a
// backslash and a "t". A lone backslash at the end is kept, and an unknown escape yields the
// character after the backslash, which is also how a doubled backslash becomes one.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char n = s[++i];
        out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    }
    return out;
}

}  // namespace

std::map<std::string, SettingsStore::Value>& SettingsStore::Values() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    // The map is sorted, so Save writes the entries in key order.
    static std::map<std::string, Value> values;
    return values;
}

float SettingsStore::GetFloat(const std::string& key, float fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    // A stored int serves as a float too, so 3 reads as 3.0; a stored string gives the fallback.
    if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
    return fallback;
}

int SettingsStore::GetInt(const std::string& key, int fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    // There is no conversion from float here: a stored 2.5 gives the fallback, not 2.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) {
    auto it = Values().find(key);
    if (it == Values().end()) return fallback;
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return fallback;
}

bool SettingsStore::HasKey(const std::string& key) {
    return Values().count(key) > 0;
}

void SettingsStore::Put(const std::string& key, Value v) {
    // The new value replaces the old one's type as well: SetInt on a key that held a float leaves
    // an int, and Save then writes an "i" line for it.
    Values()[key] = std::move(v);
    Save();
}

void SettingsStore::SetFloat(const std::string& key, float value) {
    Put(key, value);
}
void SettingsStore::SetInt(const std::string& key, int value) {
    Put(key, value);
}
void SettingsStore::SetString(const std::string& key, const std::string& value) {
    Put(key, value);
}

void SettingsStore::DeleteKey(const std::string& key) {
    // erase returns how many entries went, so deleting an unknown key does not rewrite the file.
    if (Values().erase(key)) Save();
}

void SettingsStore::Clear() {
    Values().clear();
    keepAside_ = false;
}

void SettingsStore::Load() {
    // Emptied before the file is tried, so a missing or unreadable file leaves no values from an
    // earlier Load behind.
    Values().clear();
    keepAside_ = false;
    std::string path = Files::Join(DataFolder::Path(), kFileName);
    std::string why;
    auto text = Files::ReadAll(path, kMaxFileBytes, &why);
    if (!text) {
        if (Files::Exists(path)) {
            Log::Warning("Settings: cannot read {} ({}); starting with no settings", path, why);
            // It may hold the player's settings: the next save keeps it aside first.
            keepAside_ = true;
        }
        return;
    }
    // One line for the whole file: the first fault and how many lines were skipped in all.
    int badLines = 0;
    std::string firstFault;
    auto bad = [&](int lineNo, const char* what) {
        if (badLines++ == 0) firstFault = fmt::format("line {} {}", lineNo, what);
    };
    std::istringstream in(*text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        size_t a = line.find('\t');
        // Only the first two tabs split the line. For "i<TAB>volume<TAB>7", a is 1 and b is 8, so
        // the key is the 6 characters from 2 and the value starts at 9. With no tab at all b
        // becomes npos as well, so the one test below catches both no tab and a single tab.
        size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
        if (b == std::string::npos) {
            bad(lineNo, "is not \"type<TAB>key<TAB>value\"");
            continue;
        }
        std::string type = line.substr(0, a);
        std::string key = Unescape(line.substr(a + 1, b - a - 1));
        std::string value = line.substr(b + 1);
        const char* first = value.data();
        const char* last = value.data() + value.size();
        if (type == "f") {
            float f = 0;
            if (std::from_chars(first, last, f).ec == std::errc{}) {
                // A key that appears twice keeps the value of its later line.
                Values()[key] = f;
                continue;
            }
        } else if (type == "i") {
            int i = 0;
            if (std::from_chars(first, last, i).ec == std::errc{}) {
                Values()[key] = i;
                continue;
            }
        } else if (type == "s") {
            Values()[key] = Unescape(value);
            continue;
        }
        // Reached by unknown type letters and by numbers that do not parse or do not fit, since
        // good values continue above. A skipped entry is not in the map, so the next Save leaves
        // it out of the file.
        bad(lineNo, "has a bad value");
    }
    if (badLines > 0)
        Log::Warning("Settings: {}: {}; {} bad line{} of {} skipped", path, firstFault, badLines,
                     badLines == 1 ? "" : "s", lineNo);
}

bool SettingsStore::Save() {
    std::ostringstream out;
    for (const auto& [key, v] : Values()) {
        if (auto* f = std::get_if<float>(&v)) {
            char buf[32];
            // Writes the shortest text that reads back as the same float, whatever the locale; 32
            // characters are more than any float needs in this form.
            auto r = std::to_chars(buf, buf + sizeof buf, *f);
            out << "f\t" << Escape(key) << '\t' << std::string(buf, r.ptr) << '\n';
        } else if (auto* i = std::get_if<int>(&v)) {
            out << "i\t" << Escape(key) << '\t' << *i << '\n';
        } else {
            out << "s\t" << Escape(key) << '\t' << Escape(std::get<std::string>(v)) << '\n';
        }
    }
    std::string path = Files::Join(DataFolder::Path(), kFileName);
    std::string error;
    // A file that could not be read is never written over: it may hold the player's settings.
    if (keepAside_) {
        std::string backup;
        if (!Files::KeepAside(path, &backup, &error)) {
            Log::Error("Settings: cannot keep the unreadable {} aside ({}); not saving over it",
                       path, error);
            return false;
        }
        if (!backup.empty())
            Log::Warning("Settings: kept the unreadable {} as {} before saving", path, backup);
        // Cleared only once the old file is aside, so a failed attempt is repeated by the next
        // Save. It is cleared before the write, so a failing write does not make the next Save
        // move the file again.
        keepAside_ = false;
    }
    if (!Files::WriteAtomic(path, out.str(), &error)) {
        Log::Error("Settings: cannot save {} ({})", path, error);
        return false;
    }
    return true;
}
