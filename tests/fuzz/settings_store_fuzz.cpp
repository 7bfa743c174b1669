// The settings store on an arbitrary settings.txt: it must never crash or hang, and what it
// keeps must be saved and read back unchanged (a save of a loaded file is a fixed point).
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "engine/platform/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A memory-backed folder, so that the saves' flushes cost nothing.
    static const std::string path = [] {
        Log::SetEcho(false, false);
        std::string dir = "/dev/shm/la_settings_fuzz_" + std::to_string(::getpid());
        DataFolder::Set(dir);
        return Files::Join(dir, "settings.txt");
    }();
    if (!Files::WriteAtomic(path, std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
    SettingsStore::Load();
    if (!SettingsStore::Save()) std::abort();
    const std::string first = Files::ReadAll(path).value_or("<unreadable>");
    SettingsStore::Load();
    if (!SettingsStore::Save()) std::abort();
    if (Files::ReadAll(path).value_or("<unreadable>") != first) std::abort();
    Log::Clear();
    return 0;
}
