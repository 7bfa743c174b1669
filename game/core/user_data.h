#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The record kept in the save file: a plain copy of `GameData`'s saved fields, built fresh for
/// every save and dropped after every load.
struct UserData {
    using StringArray = std::vector<std::optional<std::string>>;

    int highScore = 0;
    int highScoreHard = 0;
    int adsCounter = 0;
    bool songModeOn = false;
    int songNum = 0;
    /// Absent, or entries that are each a string or absent.
    std::optional<StringArray> boughtItems;
    bool adsOn = false;

    bool operator==(const UserData&) const = default;
};

/// The save file's format: one `UserData` object in MS-NRBF, the binary object-graph stream of
/// "[MS-NRBF]: .NET Remoting: Binary Format Data Structure" (one of Microsoft's open
/// specifications), members in declaration order, strings as UTF-8.
namespace UserDataFormat {

/// Written in the library record; the reader ignores it.
inline constexpr std::string_view kLibraryName =
    "LyricArcade, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
/// Bigger inputs are refused unread. Above anything the writer makes: the reader's limits on
/// what a stream holds (below) decide first.
inline constexpr size_t kMaxStreamBytes = 2 << 20;
/// What one stream may hold: `boughtItems` entries, and their text in bytes (a string that
/// several entries share counts once per entry).
inline constexpr size_t kMaxBoughtItems = 1 << 16;
inline constexpr size_t kMaxBoughtItemBytes = 1 << 20;

/// Always something `Decode` reads back. Data beyond the limits keeps every other member and
/// as many of the first `boughtItems` entries as fit (logged); a string repeated in the list
/// is written once and referred to after that.
std::string Encode(const UserData& data);

/// Reads any well-formed stream whose root object is a class named "UserData" holding the seven
/// members (found by name, other members ignored). Damaged, truncated, oversized or hostile
/// input gives nothing and, when `error` is given, says where it went wrong. Memory use is
/// bounded by the input's size.
[[nodiscard]] std::optional<UserData> Decode(std::string_view bytes, std::string* error = nullptr);

}  // namespace UserDataFormat
