/*
 * Writes the player's save as a binary record stream and reads it back. Encode works out how many
 * bought items fit the reader's limits, lets EncodeAll write that many, and decodes the result
 * before it returns a stream with a list. Decode makes one Reader, which goes through the bytes
 * once, filing classes and objects by id, and only then builds the UserData from the root object.
 * References wait for that last step because the object they name may come later in the stream. A
 * failure gives no UserData and, if asked for, a message.
 */
#include "game/core/user_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <unordered_map>

#include "engine/core/log.h"

// The save file is MS-NRBF: "[MS-NRBF]: .NET Remoting: Binary Format Data Structure", one of
// Microsoft's open specifications, defines its records; the numbers below are its own.

namespace {

// Record, member-type and primitive-type numbers of the stream format.
enum Record : uint8_t {
    HEADER = 0,
    CLASS_WITH_ID = 1,
    SYSTEM_CLASS_WITH_MEMBERS = 2,
    CLASS_WITH_MEMBERS = 3,
    SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES = 4,
    CLASS_WITH_MEMBERS_AND_TYPES = 5,
    OBJECT_STRING = 6,
    BINARY_ARRAY = 7,
    MEMBER_PRIMITIVE_TYPED = 8,
    MEMBER_REFERENCE = 9,
    OBJECT_NULL = 10,
    MESSAGE_END = 11,
    LIBRARY = 12,
    OBJECT_NULL_MULTIPLE_256 = 13,
    OBJECT_NULL_MULTIPLE = 14,
    ARRAY_SINGLE_PRIMITIVE = 15,
    ARRAY_SINGLE_OBJECT = 16,
    ARRAY_SINGLE_STRING = 17,
};

enum MemberType : uint8_t {
    PRIMITIVE = 0,
    STRING = 1,
    OBJECT = 2,
    SYSTEM_CLASS = 3,
    CLASS = 4,
    OBJECT_ARRAY = 5,
    STRING_ARRAY = 6,
    PRIMITIVE_ARRAY = 7,
};

// There is no 4: ValidPrimitive refuses that number along with everything outside 1 to 16.
enum Primitive : uint8_t {
    BOOLEAN = 1,
    BYTE = 2,
    CHAR = 3,
    DECIMAL = 5,
    DOUBLE = 6,
    INT16 = 7,
    INT32 = 8,
    INT64 = 9,
    SBYTE = 10,
    SINGLE = 11,
    TIMESPAN = 12,
    DATETIME = 13,
    UINT16 = 14,
    UINT32 = 15,
    UINT64 = 16,
};

// The order is shared: EncodeAll writes types and values in it, and Root picks members by their
// index here. The reader finds the names wherever they stand in the stream, but a change to this
// list must be made in those two places as well.
constexpr const char* kMemberNames[] = {"highScore", "highScoreHard", "adsCounter", "songModeOn",
                                        "songNum",   "boughtItems",   "adsOn"};

// ---- writing ----

void PutInt32(std::string& out, int32_t v) {
    // Goes through unsigned so that the shifts are well defined for negative numbers. The low byte
    // comes first: 258 is written as 02 01 00 00.
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutString(std::string& out, std::string_view s) {
    // The byte count in 7-bit groups, low groups first.
    uint32_t n = static_cast<uint32_t>(s.size());
    // The high bit says that more bytes follow. A length of 300 becomes AC 02: the low seven bits
    // are 44, plus the mark, then 300 >> 7 = 2. An empty string is a single 0 byte.
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    out.append(s);
}

// Writes a run of nulls in the shortest of three forms: one, up to 255, or more. `count` must be
// at least 1, since the reader refuses an empty run.
void PutNulls(std::string& out, int32_t count) {
    if (count == 1) {
        out.push_back(OBJECT_NULL);
    } else if (count < 256) {
        out.push_back(OBJECT_NULL_MULTIPLE_256);
        out.push_back(static_cast<char>(count));
    } else {
        out.push_back(OBJECT_NULL_MULTIPLE);
        PutInt32(out, count);
    }
}

// ---- reading ----

// Limits that keep hostile input cheap: every stored item costs at least one input byte, and
// these cap what a few bytes can expand to.
constexpr size_t kMaxItems = 2 * UserDataFormat::kMaxBoughtItems + 64;
// Nested objects are read by recursion, so this bounds the use of the call stack. Records at the
// top level have depth 0, and a depth of exactly 32 is still read.
constexpr int kMaxDepth = 32;
constexpr int32_t kMaxArrayLength = static_cast<int32_t>(UserDataFormat::kMaxBoughtItems);
constexpr size_t kMaxOutputStringBytes = UserDataFormat::kMaxBoughtItemBytes;

/// A member value or an array element as it stands in the stream.
struct Value {
    // A reference holds only an id, which is looked up once the whole stream has been read. One
    // NULLS value can stand for many array elements.
    enum Kind : uint8_t { PRIMITIVE_VALUE, NULLS, REFERENCE };
    Kind kind = NULLS;
    uint8_t primitive = 0;
    /// The Int32 or Boolean value, the count of nulls, or the referenced object id.
    int32_t number = 0;
};

// The layout of a class, filed under the id of the first object that used it, so that later
// objects can name that id instead of repeating the layout.
struct ClassInfo {
    std::string name;
    std::vector<std::string> memberNames;
    /// Member types and the primitive type of each primitive member; empty when the record
    /// carries no types (every value is then a record of its own).
    std::vector<uint8_t> types;
    std::vector<uint8_t> primitives;
};

// An object kept for Root to look up. A string uses `text`; a class object uses `classId` and one
// value per member name; a string array uses `length` and `values`, where a run of nulls is one
// value, so there may be fewer values than `length`. Anything else is filed as OTHER, without its
// contents, just to claim its id.
struct Object {
    enum Kind : uint8_t { STRING_OBJECT, CLASS_OBJECT, STRING_ARRAY_OBJECT, OTHER };
    Kind kind = OTHER;
    std::string text;
    int32_t classId = 0;
    int32_t length = 0;
    std::vector<Value> values;
};

// Reads one stream, once. The reading methods return false on failure, and callers pass that
// straight up. `pos_` moves only after a check against what is left, so it cannot pass the end of
// the input and `remaining` cannot wrap.
class Reader {
  public:
    explicit Reader(std::string_view in) : in_(in) {}

    std::optional<UserData> Read(std::string* error) {
        std::optional<UserData> out = ReadStream();
        if (!out && error) *error = error_.empty() ? "unreadable" : error_;
        return out;
    }

  private:
    // -- bytes --
    bool Fail(const char* what) {
        // The first failure keeps its message, with the position reached at that moment.
        if (error_.empty()) error_ = fmt::format("{} at byte {}", what, pos_);
        return false;
    }
    size_t remaining() const { return in_.size() - pos_; }
    bool Skip(uint64_t n) {
        // Compared with what is left rather than added to `pos_`, so a huge `n` cannot wrap
        // around.
        if (n > remaining()) return Fail("truncated");
        pos_ += static_cast<size_t>(n);
        return true;
    }
    bool Byte(uint8_t& v) {
        if (remaining() < 1) return Fail("truncated");
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
    bool Int32(int32_t& v) {
        if (remaining() < 4) return Fail("truncated");
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool Count(int32_t& v) {
        if (!Int32(v)) return false;
        // Callers cast the count to an unsigned size, where -1 would turn into an enormous length.
        if (v < 0) return Fail("negative count");
        return true;
    }
    bool String(std::string& s) {
        uint32_t n = 0;
        for (int i = 0;; ++i) {
            uint8_t b;
            if (!Byte(b)) return false;
            // The fifth byte supplies bits 28 and up. Only values 0 to 7 are let through, which
            // holds the length to at most 2^31 - 1 and also refuses a mark asking for a sixth
            // byte.
            if (i == 4 && (b & 0xF8)) return Fail("bad string length");
            n |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
            if (i == 4) return Fail("bad string length");
        }
        // Checked before the copy, so a false length of a billion bytes allocates nothing.
        if (n > remaining()) return Fail("truncated string");
        s.assign(in_.substr(pos_, n));
        pos_ += n;
        return true;
    }
    bool Budget() {
        // One allowance for the whole stream, shared by member names, member values, array records
        // and filed objects. EntriesThatFit counts the same things when writing, so a new charge
        // here must be matched there.
        if (++items_ > kMaxItems) return Fail("too many items");
        return true;
    }

    // -- primitives --
    static bool ValidPrimitive(uint8_t p) { return p >= BOOLEAN && p <= UINT64 && p != 4; }
    // The size in bytes, or 0 when there is no fixed one; callers use the 0 as their test.
    static int FixedSize(uint8_t p) {
        switch (p) {
            case BOOLEAN:
            case BYTE:
            case SBYTE:
                return 1;
            case INT16:
            case UINT16:
                return 2;
            case INT32:
            case UINT32:
            case SINGLE:
                return 4;
            case DOUBLE:
            case INT64:
            case UINT64:
            case TIMESPAN:
            case DATETIME:
                return 8;
            default:
                return 0;  // CHAR and DECIMAL vary
        }
    }
    // Reads past a primitive of whatever type, but keeps the value only for INT32 and BOOLEAN, the
    // two a UserData needs. The others leave `number` at 0 and are told apart by `primitive`,
    // which Int and Bool check.
    bool Primitive(uint8_t p, Value& v) {
        v = Value{Value::PRIMITIVE_VALUE, p, 0};
        if (p == INT32) return Int32(v.number);
        if (p == BOOLEAN) {
            uint8_t b;
            if (!Byte(b)) return false;
            v.number = b != 0;
            return true;
        }
        if (p == CHAR) {
            uint8_t lead;
            if (!Byte(lead)) return false;
            // The lead byte tells how many bytes follow: E2 means two more. A byte from 80 to BF
            // cannot start a character and fails.
            int more = lead < 0x80    ? 0
                       : lead >= 0xF0 ? 3
                       : lead >= 0xE0 ? 2
                       : lead >= 0xC0 ? 1
                                      : -1;
            if (more < 0) return Fail("bad char");
            return Skip(static_cast<uint64_t>(more));
        }
        if (p == DECIMAL) {
            std::string text;
            // This type is stored as text with a length in front, so reading it as a string moves
            // past it.
            return String(text);
        }
        if (int size = FixedSize(p)) return Skip(static_cast<uint64_t>(size));
        return Fail("bad primitive type");
    }
    bool SkipPrimitives(uint8_t p, uint64_t count) {
        if (int size = FixedSize(p)) {
            // Dividing what is left avoids an overflow in the product. With 16 bytes left and 8
            // per value, a count of 3 is refused because 16 / 8 = 2.
            if (count > remaining() / static_cast<uint64_t>(size)) return Fail("truncated array");
            return Skip(count * static_cast<uint64_t>(size));
        }
        // Types of varying size take at least one byte per value, so a larger count cannot be met
        // and the loop is spared.
        if (count > remaining()) return Fail("truncated array");
        Value v;
        for (uint64_t i = 0; i < count; ++i)
            if (!Primitive(p, v)) return false;
        return true;
    }

    // -- records --
    bool Library() {
        int32_t id;
        std::string name;
        // Read only to move past the record: neither the id nor the name is kept.
        return Int32(id) && String(name);
    }

    bool NewObject(int32_t id, Object obj) {
        if (!Budget()) return false;
        // An object is filed after its contents have been read, so nested objects are in the map
        // before the one that holds them. `emplace` leaves an existing entry alone and reports it,
        // which is how a repeated id is found.
        if (!objects_.emplace(id, std::move(obj)).second) return Fail("object id used twice");
        return true;
    }

    // Reads what follows a member type in the stream. Only the primitive type is kept; class and
    // library names must still be read, or the next field would be taken from the wrong place.
    bool TypeInfo(uint8_t type, uint8_t& primitive) {
        primitive = 0;
        switch (type) {
            case PRIMITIVE:
            case PRIMITIVE_ARRAY:
                if (!Byte(primitive)) return false;
                return ValidPrimitive(primitive) ? true : Fail("bad primitive type");
            case STRING:
            case OBJECT:
            case OBJECT_ARRAY:
            case STRING_ARRAY:
                return true;
            case SYSTEM_CLASS: {
                std::string name;
                return String(name);
            }
            case CLASS: {
                std::string name;
                int32_t library;
                return String(name) && Int32(library);
            }
            default:
                return Fail("bad member type");
        }
    }

    // Reads a class layout together with the first object that uses it; both go by the same id, in
    // separate maps.
    bool ClassRecord(uint8_t record, int depth, int32_t& id) {
        ClassInfo info;
        int32_t memberCount;
        if (!Int32(id) || !String(info.name) || !Count(memberCount)) return false;
        // Every member name takes at least one byte.
        if (static_cast<size_t>(memberCount) > remaining()) return Fail("too many members");
        info.memberNames.resize(static_cast<size_t>(memberCount));
        for (std::string& n : info.memberNames)
            if (!Budget() || !String(n)) return false;
        bool typed =
            record == CLASS_WITH_MEMBERS_AND_TYPES || record == SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES;
        if (typed) {
            info.types.resize(info.memberNames.size());
            info.primitives.resize(info.memberNames.size());
            for (uint8_t& t : info.types)
                if (!Byte(t)) return false;
            // A second loop, because the stream holds the type bytes of all members first and the
            // further details after them.
            for (size_t i = 0; i < info.types.size(); ++i)
                if (!TypeInfo(info.types[i], info.primitives[i])) return false;
        }
        // The system class records carry no library id, so nothing may be read for them here.
        if (record == CLASS_WITH_MEMBERS_AND_TYPES || record == CLASS_WITH_MEMBERS) {
            int32_t library;
            if (!Int32(library)) return false;
        }
        if (classes_.count(id)) return Fail("object id used twice");
        // Filed before the values are read, so that an object nested in this one can already use
        // the same class.
        classes_.emplace(id, std::move(info));
        return ClassValues(id, id, depth);
    }

    bool ClassValues(int32_t id, int32_t classId, int depth) {
        const ClassInfo& info = classes_.at(classId);
        Object obj;
        obj.kind = Object::CLASS_OBJECT;
        obj.classId = classId;
        const size_t count = info.memberNames.size();
        const bool typed = !info.types.empty();
        obj.values.resize(count);
        // A member typed as primitive stands bare in the stream, without a record byte; the other
        // values begin with one. Null runs are refused here, since a run could cover several
        // members while each turn fills just one.
        for (size_t i = 0; i < count; ++i) {
            if (!Budget()) return false;
            // `info` stays valid: nested records add classes, and unordered_map keeps its
            // elements in place.
            bool ok = typed && info.types[i] == PRIMITIVE
                          ? Primitive(info.primitives[i], obj.values[i])
                          : ValueRecord(depth, obj.values[i], false);
            if (!ok) return false;
        }
        return NewObject(id, std::move(obj));
    }

    // `length` counts elements, not records: a string, a run of three nulls and another string
    // fill a length of 5 with three records. Elements are read for every kind of array but kept
    // only for string arrays.
    bool ArrayElements(Object& obj, uint64_t length, int depth) {
        uint64_t filled = 0;
        while (filled < length) {
            Value v;
            if (!Budget() || !ValueRecord(depth, v, true)) return false;
            if (v.kind == Value::NULLS) {
                filled += static_cast<uint64_t>(v.number);
                if (filled > length) return Fail("nulls past the end of an array");
            } else {
                ++filled;
            }
            if (obj.kind == Object::STRING_ARRAY_OBJECT) obj.values.push_back(v);
        }
        return true;
    }

    bool BinaryArray(int depth, int32_t& id) {
        uint8_t shape = 0, type = 0, primitive = 0;
        int32_t rank = 0;
        if (!Int32(id) || !Byte(shape) || !Count(rank)) return false;
        if (shape > 5) return Fail("bad array shape");
        if (rank < 1 || rank > 32) return Fail("bad array rank");
        uint64_t total = 1;
        for (int32_t i = 0; i < rank; ++i) {
            int32_t n = 0;
            if (!Count(n)) return false;
            // Capped well above anything the input could fill, so the product cannot overflow.
            constexpr uint64_t kCap = uint64_t{1} << 40;
            // The test for 0 guards the division, and a dimension of 0 makes the total 0 whatever
            // came before. Three dimensions of 2^20 give 2^20, then 2^40, and then stay at the
            // cap.
            total = n != 0 && total > kCap / static_cast<uint64_t>(n)
                        ? kCap
                        : total * static_cast<uint64_t>(n);
        }
        // Shapes from 3 up carry a lower bound for each dimension, which must be read before the
        // element type.
        bool offset = shape >= 3;
        bool zeroBased = true;
        if (offset) {
            for (int32_t i = 0; i < rank; ++i) {
                int32_t lower;
                if (!Int32(lower)) return false;
                zeroBased = zeroBased && lower == 0;
            }
        }
        if (!Byte(type) || !TypeInfo(type, primitive)) return false;
        Object obj;
        if (type == PRIMITIVE) {
            if (!SkipPrimitives(primitive, total)) return false;
        } else {
            // Only a plain list can become `boughtItems`: strings, one dimension, counted from 0,
            // and a shape other than 1 or 4. Other arrays are read through and filed as OTHER,
            // which Strings then refuses.
            bool strings = type == STRING && rank == 1 && zeroBased && shape != 1 && shape != 4;
            if (strings) {
                obj.kind = Object::STRING_ARRAY_OBJECT;
                obj.length = static_cast<int32_t>(std::min<uint64_t>(total, INT32_MAX));
            }
            if (!ArrayElements(obj, total, depth)) return false;
        }
        return NewObject(id, std::move(obj));
    }

    /// An object record whose type byte has been read; `id` is the object's id.
    bool ObjectRecord(uint8_t record, int depth, int32_t& id) {
        if (depth > kMaxDepth) return Fail("nested too deeply");
        switch (record) {
            case CLASS_WITH_ID: {
                int32_t metadata;
                if (!Int32(id) || !Int32(metadata)) return false;
                // The layout must have come earlier in the stream. ClassValues looks it up with
                // `at`, which throws for an unknown id.
                if (!classes_.count(metadata)) return Fail("unknown class metadata");
                return ClassValues(id, metadata, depth);
            }
            case SYSTEM_CLASS_WITH_MEMBERS:
            case CLASS_WITH_MEMBERS:
            case SYSTEM_CLASS_WITH_MEMBERS_AND_TYPES:
            case CLASS_WITH_MEMBERS_AND_TYPES:
                return ClassRecord(record, depth, id);
            case OBJECT_STRING: {
                Object obj;
                obj.kind = Object::STRING_OBJECT;
                return Int32(id) && String(obj.text) && NewObject(id, std::move(obj));
            }
            case BINARY_ARRAY:
                return BinaryArray(depth, id);
            case ARRAY_SINGLE_PRIMITIVE: {
                int32_t length = 0;
                uint8_t primitive = 0;
                if (!Int32(id) || !Count(length) || !Byte(primitive)) return false;
                if (!ValidPrimitive(primitive)) return Fail("bad primitive type");
                // The contents are skipped unread, but the id is still filed so that a second use
                // of it is noticed.
                return SkipPrimitives(primitive, static_cast<uint64_t>(length)) &&
                       NewObject(id, Object{});
            }
            case ARRAY_SINGLE_OBJECT:
            case ARRAY_SINGLE_STRING: {
                Object obj;
                if (!Int32(id) || !Count(obj.length)) return false;
                if (record == ARRAY_SINGLE_STRING) obj.kind = Object::STRING_ARRAY_OBJECT;
                return ArrayElements(obj, static_cast<uint64_t>(obj.length), depth) &&
                       NewObject(id, std::move(obj));
            }
            default:
                // Nulls, references and the end mark land here when they stand where an object is
                // due. Library records do not, as both callers take them out first.
                return Fail("unexpected record");
        }
    }

    /// A member value or array element given as a record of its own.
    bool ValueRecord(int depth, Value& v, bool inArray) {
        uint8_t record;
        if (!Byte(record)) return false;
        // Library records may stand in front of the value they belong to; they are passed over
        // until the value's own record comes.
        while (record == LIBRARY) {
            if (!Library() || !Byte(record)) return false;
        }
        switch (record) {
            case OBJECT_NULL:
                v = Value{Value::NULLS, 0, 1};
                return true;
            case OBJECT_NULL_MULTIPLE_256:
            case OBJECT_NULL_MULTIPLE: {
                if (!inArray) return Fail("null run outside an array");
                int32_t n;
                if (record == OBJECT_NULL_MULTIPLE_256) {
                    uint8_t b;
                    if (!Byte(b)) return false;
                    n = b;
                } else if (!Count(n)) {
                    return false;
                }
                // With at least 1 here, each null record moves ArrayElements forward.
                if (n < 1) return Fail("empty null run");
                v = Value{Value::NULLS, 0, n};
                return true;
            }
            case MEMBER_REFERENCE:
                // The id is not looked up yet: EncodeAll itself writes the reference to the list
                // before the list.
                v = Value{Value::REFERENCE, 0, 0};
                return Int32(v.number);
            case MEMBER_PRIMITIVE_TYPED: {
                uint8_t p = 0;
                if (!Byte(p)) return false;
                if (!ValidPrimitive(p)) return Fail("bad primitive type");
                return Primitive(p, v);
            }
            default: {
                int32_t id = 0;
                if (!ObjectRecord(record, depth + 1, id)) return false;
                // An object written in place is filed like any other and becomes a reference to
                // its id, so Root and Strings treat both forms alike.
                v = Value{Value::REFERENCE, 0, id};
                return true;
            }
        }
    }

    // -- the whole stream --
    std::optional<UserData> ReadStream() {
        if (in_.size() > UserDataFormat::kMaxStreamBytes) {
            Fail("too big");
            return std::nullopt;
        }
        uint8_t record;
        int32_t rootId, headerId, major, minor;
        if (!Byte(record)) return std::nullopt;
        if (record != HEADER) {
            Fail("no stream header");
            return std::nullopt;
        }
        if (!Int32(rootId) || !Int32(headerId) || !Int32(major) || !Int32(minor))
            return std::nullopt;
        if (major != 1 || minor != 0) {
            Fail("unknown stream version");
            return std::nullopt;
        }
        for (;;) {
            if (!Byte(record)) return std::nullopt;
            if (record == MESSAGE_END) break;
            if (record == LIBRARY) {
                if (!Library()) return std::nullopt;
                continue;
            }
            int32_t id = 0;
            if (!ObjectRecord(record, 0, id)) return std::nullopt;
        }
        // By now every object is filed, so references can be followed in either direction.
        return Root(rootId);
    }

    // Gives null both for an unknown id and for an object of another kind, so callers need a
    // single test.
    const Object* Find(int32_t id, Object::Kind kind) const {
        auto it = objects_.find(id);
        return it != objects_.end() && it->second.kind == kind ? &it->second : nullptr;
    }

    std::optional<UserData> Root(int32_t rootId) {
        const Object* root = Find(rootId, Object::CLASS_OBJECT);
        if (!root) {
            Fail("no root object");
            return std::nullopt;
        }
        const ClassInfo& info = classes_.at(root->classId);
        if (info.name != "UserData") {
            Fail("the root object is not a UserData");
            return std::nullopt;
        }
        // Points into the root's values, which stay put because nothing is filed any more. Members
        // are matched by name: extra ones are ignored, and the first of two equal names counts.
        const Value* members[std::size(kMemberNames)] = {};
        for (size_t m = 0; m < std::size(kMemberNames); ++m) {
            for (size_t i = 0; i < info.memberNames.size(); ++i) {
                if (info.memberNames[i] == kMemberNames[m]) {
                    members[m] = &root->values[i];
                    break;
                }
            }
            if (!members[m]) {
                Fail("a UserData member is missing");
                return std::nullopt;
            }
        }
        UserData d;
        // The indices follow `kMemberNames`. The chain stops at the first member of the wrong
        // type, and the half-filled `d` is then dropped.
        bool ok = Int(*members[0], d.highScore) && Int(*members[1], d.highScoreHard) &&
                  Int(*members[2], d.adsCounter) && Bool(*members[3], d.songModeOn) &&
                  Int(*members[4], d.songNum) && Strings(*members[5], d.boughtItems) &&
                  Bool(*members[6], d.adsOn);
        if (!ok) return std::nullopt;
        return d;
    }

    bool Int(const Value& v, int& out) {
        if (v.kind != Value::PRIMITIVE_VALUE || v.primitive != INT32)
            return Fail("a UserData number is not an Int32");
        out = v.number;
        return true;
    }
    bool Bool(const Value& v, bool& out) {
        if (v.kind != Value::PRIMITIVE_VALUE || v.primitive != BOOLEAN)
            return Fail("a UserData flag is not a Boolean");
        out = v.number != 0;
        return true;
    }
    bool Strings(const Value& v, std::optional<UserData::StringArray>& out) {
        // A null member means there is no list at all, which is kept apart from an empty list.
        if (v.kind == Value::NULLS) {
            out.reset();
            return true;
        }
        const Object* array =
            v.kind == Value::REFERENCE ? Find(v.number, Object::STRING_ARRAY_OBJECT) : nullptr;
        if (!array) return Fail("boughtItems is not a string array");
        // Tested before the reserve, since a null run of five bytes can claim a vast number of
        // entries.
        if (array->length > kMaxArrayLength) return Fail("boughtItems is too long");
        UserData::StringArray items;
        items.reserve(static_cast<size_t>(array->length));
        size_t bytes = 0;
        for (const Value& e : array->values) {
            if (e.kind == Value::NULLS) {
                // Unfolds the run into single absent entries. ArrayElements has made sure that the
                // runs and strings together do not exceed `length`.
                items.insert(items.end(), static_cast<size_t>(e.number), std::nullopt);
                continue;
            }
            const Object* s =
                e.kind == Value::REFERENCE ? Find(e.number, Object::STRING_OBJECT) : nullptr;
            if (!s) return Fail("a boughtItems entry is not a string");
            // References can repeat one long string many times.
            bytes += s->text.size();
            if (bytes > kMaxOutputStringBytes) return Fail("boughtItems is too long");
            items.emplace_back(s->text);
        }
        out = std::move(items);
        return true;
    }

    std::string_view in_;
    size_t pos_ = 0;
    size_t items_ = 0;
    std::string error_;
    std::unordered_map<int32_t, ClassInfo> classes_;
    std::unordered_map<int32_t, Object> objects_;
};

/// How many of the first entries fit the reader's limits: entries, their text, and records.
/// Each entry takes one record (a run of absent ones takes one), each distinct string one
/// more; the class and its members take a fixed few.
size_t EntriesThatFit(const UserData::StringArray& items) {
    // Leaves room for what Reader charges besides the entries: 7 member names, 7 member values,
    // the root object and the array, 16 in all.
    constexpr size_t kFixedItems = 32;
    size_t records = kFixedItems, bytes = 0;
    std::unordered_map<std::string_view, bool> written;
    bool inNulls = false;
    const size_t most = std::min(items.size(), UserDataFormat::kMaxBoughtItems);
    for (size_t i = 0; i < most; ++i) {
        const auto& item = items[i];
        if (!item) {
            // For "a", null, null, "a" the count goes from 32 to 34, 35, 35 and 36: a new string
            // costs two, a null run one, and a repeated string one.
            records += inNulls ? 0 : 1;
            inNulls = true;
        } else {
            inNulls = false;
            // A repeated string adds its length again although it is written once, because Strings
            // adds it up for every reference.
            bytes += item->size();
            records += written.emplace(*item, true).second ? 2 : 1;
        }
        // Entry `i` is the first that does not fit, so `i` entries are kept. The list is cut
        // there, even if a shorter entry further on would fit.
        if (records > kMaxItems || bytes > UserDataFormat::kMaxBoughtItemBytes) return i;
    }
    return most;
}

// `entries` must not exceed the size of the list; it is ignored when there is no list.
std::string EncodeAll(const UserData& d, size_t entries);

}  // namespace

namespace UserDataFormat {

std::string Encode(const UserData& d) {
    // Without a list no limit on entries applies, so the stream is returned without being read
    // back.
    if (!d.boughtItems) return EncodeAll(d, 0);
    const size_t all = d.boughtItems->size();
    const size_t fit = EntriesThatFit(*d.boughtItems);
    if (fit < all)
        Log::Warning("Save: {} of {} bought items left out: more than a save file holds", all - fit,
                     all);
    std::string out = EncodeAll(d, fit);
    // Reading the stream back catches any mismatch between the count in EntriesThatFit and the
    // reader's own limits before the save is handed on.
    if (Decode(out)) return out;
    // Never expected; the scores and the rest matter more than the list.
    Log::Error("Save: the bought items could not be written; saving without them");
    UserData without = d;
    without.boughtItems.reset();
    return EncodeAll(without, 0);
}

}  // namespace UserDataFormat

namespace {

std::string EncodeAll(const UserData& d, size_t entries) {
    // Strings take the ids after the array's, from 4 up; an id used for two objects would make
    // Reader fail.
    constexpr int32_t kRootId = 1, kLibraryId = 2, kArrayId = 3;
    std::string out;
    out.reserve(256);
    // Stream header: root id, header id, version 1.0.
    out.push_back(HEADER);
    PutInt32(out, kRootId);
    PutInt32(out, -1);
    PutInt32(out, 1);
    PutInt32(out, 0);

    out.push_back(LIBRARY);
    PutInt32(out, kLibraryId);
    PutString(out, UserDataFormat::kLibraryName);

    out.push_back(CLASS_WITH_MEMBERS_AND_TYPES);
    PutInt32(out, kRootId);
    PutString(out, "UserData");
    PutInt32(out, static_cast<int32_t>(std::size(kMemberNames)));
    for (const char* name : kMemberNames)
        PutString(out, name);
    // One type for each entry of `kMemberNames`, in the same order.
    for (uint8_t t :
         {PRIMITIVE, PRIMITIVE, PRIMITIVE, PRIMITIVE, PRIMITIVE, STRING_ARRAY, PRIMITIVE})
        out.push_back(static_cast<char>(t));
    // Six entries for seven members: the string array has no further detail, so the last BOOLEAN
    // belongs to `adsOn`.
    for (uint8_t p : {INT32, INT32, INT32, BOOLEAN, INT32, BOOLEAN})
        out.push_back(static_cast<char>(p));
    PutInt32(out, kLibraryId);

    // The values follow in the order of the names. Primitives are written bare, as their types are
    // already given, while `boughtItems` needs a record: a null, or a reference to the array that
    // comes after the class.
    PutInt32(out, d.highScore);
    PutInt32(out, d.highScoreHard);
    PutInt32(out, d.adsCounter);
    out.push_back(d.songModeOn ? 1 : 0);
    PutInt32(out, d.songNum);
    if (d.boughtItems) {
        out.push_back(MEMBER_REFERENCE);
        PutInt32(out, kArrayId);
    } else {
        out.push_back(OBJECT_NULL);
    }
    out.push_back(d.adsOn ? 1 : 0);

    if (d.boughtItems) {
        const UserData::StringArray& items = *d.boughtItems;
        out.push_back(ARRAY_SINGLE_STRING);
        PutInt32(out, kArrayId);
        // The length counts absent entries too, though a run of them takes a single record.
        PutInt32(out, static_cast<int32_t>(entries));
        int32_t nextId = kArrayId + 1;
        int32_t nulls = 0;
        // The keys are views into the strings of `d`, which outlives the map.
        std::unordered_map<std::string_view, int32_t> ids;
        for (size_t i = 0; i < entries; ++i) {
            const auto& item = items[i];
            if (!item) {
                ++nulls;
                continue;
            }
            // Nulls are held back until a string or the end of the list, so that neighbours go out
            // as one run. The list "a", null, null, "a" becomes string 4, a run of two, and a
            // reference to 4.
            if (nulls) PutNulls(out, nulls);
            nulls = 0;
            // For a repeated string `emplace` changes nothing and `it` gives the id used the first
            // time; `nextId` moves on only when a string is really written.
            auto [it, added] = ids.emplace(*item, nextId);
            if (!added) {
                out.push_back(MEMBER_REFERENCE);
                PutInt32(out, it->second);
                continue;
            }
            out.push_back(OBJECT_STRING);
            PutInt32(out, nextId++);
            PutString(out, *item);
        }
        // Nulls at the end of the list have no string after them to trigger the write; without
        // this the array would fall short of its length.
        if (nulls) PutNulls(out, nulls);
    }
    out.push_back(MESSAGE_END);
    return out;
}

}  // namespace

namespace UserDataFormat {

std::optional<UserData> Decode(std::string_view bytes, std::string* error) {
    // A Reader keeps its position and its maps, so each call gets a fresh one.
    return Reader(bytes).Read(error);
}

}  // namespace UserDataFormat
