// Renders every song of the game into <out>/songs/<id>.wav and lists them in
// <out>/songs/songs.txt (id, tempo, bars, title; tab-separated), which the build runs so that
// the songs come from the repository alone.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/synth/song.h"
#include "tools/synth/wav.h"

// Returns 2 for wrong usage and 1 at the first failure of the folder, a song's tempo or a WAV
// file; songs already written stay on disk.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: song_synth <output folder>\n");
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "songs";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "song_synth: cannot create %s: %s\n", folder.c_str(),
                     ec.message().c_str());
        return 1;
    }

    // Gathered in memory and written after the loop, so a run that stops at a failed song leaves
    // an earlier songs.txt untouched.
    std::string index;
    const auto started = std::chrono::steady_clock::now();
    for (const synth::SongSpec& song : synth::Songs()) {
        // Checked before the costly render. At 48 kHz a bar of four beats takes 48000 * 240 /
        // tempo samples: 96000 at 120 BPM, but 87272.7 at 132, which no whole number of samples
        // can hold.
        if (!song.HasExactGrid()) {
            std::fprintf(stderr, "song_synth: %s: tempo %d gives no whole-sample bar\n",
                         song.id.c_str(), song.tempo);
            return 1;
        }
        synth::Audio audio = synth::RenderSong(song);
        std::string error;
        if (!synth::WriteWav((folder / (song.id + ".wav")).string(), audio, &error)) {
            std::fprintf(stderr, "song_synth: %s\n", error.c_str());
            return 1;
        }
        index += song.id + "\t" + std::to_string(song.tempo) + "\t" + std::to_string(song.bars()) +
                 "\t" + song.title + "\n";
        std::printf("song_synth: %s, %d BPM, %d bars, %.1f s\n", song.id.c_str(), song.tempo,
                    song.bars(), double(audio.frames()) / audio.rate);
    }
    std::ofstream(folder / "songs.txt", std::ios::trunc) << index;
    // Covers rendering and writing together, on a clock that changes to the system time do not
    // move.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("song_synth: all songs in %.2f s\n", seconds);
    return 0;
}
