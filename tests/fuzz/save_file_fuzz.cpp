// The save-file reader on arbitrary bytes: it must never crash, hang or allocate without
// bound, and whatever it accepts must survive a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<UserData> read = UserDataFormat::Decode(bytes, &error);
    if (!read) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    std::optional<UserData> again = UserDataFormat::Decode(UserDataFormat::Encode(*read));
    if (!again || !(*again == *read)) __builtin_trap();
    return 0;
}
