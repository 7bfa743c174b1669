/*
 * Resolves relative asset names against two folders, which start from build-time defines until
 * `SetFolders` replaces them. `ReadText` finds its file through `Path`, which looks at the disk
 * anew on each call.
 */
#include "engine/platform/assets.h"

#include "engine/core/log.h"
#include "engine/platform/files.h"

#ifndef LA_ASSETS_DIR
#define LA_ASSETS_DIR "assets"
#endif
#ifndef LA_GENERATED_ASSETS_DIR
#define LA_GENERATED_ASSETS_DIR "generated-assets"
#endif

namespace {

// Word lists and lyric sheets are a few hundred kilobytes at most.
constexpr size_t kMaxTextBytes = 16 << 20;

std::string& Committed() {
    static std::string folder = LA_ASSETS_DIR;
    return folder;
}

std::string& Generated() {
    static std::string folder = LA_GENERATED_ASSETS_DIR;
    return folder;
}

}  // namespace

std::string Assets::Path(const std::string& relative) {
    std::string generated = Files::Join(Generated(), relative);
    if (Files::Exists(generated)) return generated;
    // Not checked for existence: a missing asset yields its committed path, which is then the one
    // `ReadText` logs.
    return Files::Join(Committed(), relative);
}

std::optional<std::string> Assets::ReadText(const std::string& relative) {
    std::string path = Path(relative);
    std::string why;
    // A file above 16 MiB (16 << 20 = 16777216 bytes) gives nothing and the same log line as an
    // unreadable one.
    auto text = Files::ReadAll(path, kMaxTextBytes, &why);
    if (!text) Log::Error("Assets: cannot read \"{}\" ({})", path, why);
    return text;
}

void Assets::SetFolders(const std::string& committed, const std::string& generated) {
    Committed() = committed;
    Generated() = generated;
}

const std::string& Assets::committedFolder() {
    return Committed();
}
const std::string& Assets::generatedFolder() {
    return Generated();
}
