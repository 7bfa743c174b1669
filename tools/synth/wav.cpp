/*
 * Turns float samples into 16-bit PCM WAV files and back, and hashes them in their 16-bit form.
 * WriteWav builds the whole file in memory, low byte first through Put16 and Put32, before it
 * opens anything on disk. ReadWav loads the whole file and walks its chunks with Get16 and Get32.
 * WriteWav and HashPcm16 both round through ToPcm16, so a change there alters the files and the
 * hashes together.
 */
#include "tools/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace synth {
namespace {

// Clamps first, because a louder sample would not fit 16 bits. The scale is the same on both
// sides: 1 gives 32767 and -1 gives -32767, so -32768 is never written.
int16_t ToPcm16(float v) {
    float c = std::clamp(v, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lrint(c * 32767.0f));
}

void Put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t Get32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Get16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

bool WriteWav(const std::string& path, const Audio& audio, std::string* error) {
    const uint32_t dataBytes = static_cast<uint32_t>(audio.samples.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    // Counts the bytes after this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // chunk's header, then the samples.
    Put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, static_cast<uint16_t>(audio.channels));
    Put32(bytes, static_cast<uint32_t>(audio.rate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    Put32(bytes, static_cast<uint32_t>(audio.rate * audio.channels * 2));
    Put16(bytes, static_cast<uint16_t>(audio.channels * 2));
    Put16(bytes, 16);
    bytes += "data";
    Put32(bytes, dataBytes);
    for (float v : audio.samples)
        Put16(bytes, static_cast<uint16_t>(ToPcm16(v)));

    const std::string temp = path + ".part";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            if (error) *error = "cannot write " + temp;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot rename " + temp + " to " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool ReadWav(const std::string& path, Audio& audio, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto fail = [&](const char* why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return fail("not a RIFF WAVE file");
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t pos = 12;
    bool haveFormat = false;
    while (pos + 8 <= bytes.size()) {
        uint32_t size = Get32(p + pos + 4);
        size_t body = pos + 8;
        // The size comes from the file itself, so it is checked before any of the body is read.
        if (body + size > bytes.size()) return fail("chunk runs past the end");
        if (bytes.compare(pos, 4, "fmt ") == 0 && size >= 16) {
            if (Get16(p + body) != 1 || Get16(p + body + 14) != 16)
                return fail("only 16-bit PCM is read");
            audio.channels = Get16(p + body + 2);
            audio.rate = static_cast<int>(Get32(p + body + 4));
            haveFormat = audio.channels > 0;
        } else if (bytes.compare(pos, 4, "data") == 0) {
            if (!haveFormat) return fail("data before format");
            audio.samples.resize(size / 2);
            for (size_t i = 0; i < audio.samples.size(); ++i)
                audio.samples[i] = static_cast<int16_t>(Get16(p + body + 2 * i)) / 32767.0f;
            return true;
        }
        // Chunks start at even offsets: a body of 5 bytes is followed by one padding byte that its
        // size leaves out.
        pos = body + size + (size & 1);
    }
    return fail("no data chunk");
}

uint64_t HashPcm16(const Audio& audio) {
    uint64_t h = 1469598103934665603ull;
    for (float v : audio.samples) {
        auto s = static_cast<uint16_t>(ToPcm16(v));
        h = (h ^ (s & 0xFF)) * 1099511628211ull;
        h = (h ^ (s >> 8)) * 1099511628211ull;
    }
    return h;
}

}  // namespace synth
