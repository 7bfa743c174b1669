// The save-file reader on arbitrary bytes: it must never crash, hang or allocate without
// bound, and whatever it accepts must survive a write and a second read unchanged. Inputs
// reach past the reader's size limit unless the command line sets -max_len itself.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/user_data.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    for (char* a : args)
        if (std::strncmp(a, "-max_len=", 9) == 0) return 0;
    static std::string maxLen = "-max_len=" + std::to_string(UserDataFormat::kMaxStreamBytes + 1);
    args.push_back(maxLen.data());
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
    return 0;
}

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
