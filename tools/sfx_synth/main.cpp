// Renders the game's sound effects into <out>/sounds/<name>.wav; run by the build.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/synth/sfx.h"
#include "tools/synth/wav.h"

// Returns 2 for wrong usage and 1 at the first folder or file that fails; effects written before
// that stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfx_synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "sounds";
    // With an error_code the call reports failure here instead of throwing; a folder that already
    // exists is no error, so repeated runs work.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "sfx_synth: cannot create %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }
    for (const synth::SoundEffect& effect : synth::RenderSoundEffects()) {
        std::string error;
        if (!synth::WriteWav((folder / (effect.name + ".wav")).string(), effect.audio, &error)) {
            std::fprintf(stderr, "sfx_synth: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
