/*
 * Reads sound files in pieces behind one interface, picking the reader from the first bytes of the
 * file. `Open` peeks at the head and passes the path to an opener, which validates the file and
 * returns a reader that already knows its rate, channels, length and tags. Each `Read` then
 * continues where the last one stopped, and there is no way back except opening the file again.
 * Failures before a reader exist come back through the `error` argument with the path in front;
 * later ones are kept in the reader without it.
 */
#include "engine/audio/audio_file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <span>
#include <vector>

#include "engine/audio/clip_decoders.h"
#include "engine/audio/file_readers.h"
#include "engine/audio/vorbis_memory.h"
#include "engine/platform/files.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

// Far above what real files need for their codebooks, as for clips.
constexpr size_t kVorbisMemory = 64u << 20;

// The first bytes of a regular file, without blocking on a FIFO or reading a device.
std::string Head(const std::string& path, size_t count, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + " cannot be read (" + std::strerror(errno) + ")";
        return {};
    }
    struct stat st {};
    std::string head;
    // Checked on the open descriptor rather than the path, so the file tested is the one that is
    // read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
    } else {
        head.resize(count);
        const ssize_t n = ::pread(fd, head.data(), count, 0);
        // A file shorter than `count` gives a shorter head and an empty one gives an empty string
        // with no error, so callers must check the size before indexing.
        head.resize(n > 0 ? size_t(n) : 0);
        if (n < 0) error = path + " cannot be read (" + std::strerror(errno) + ")";
    }
    ::close(fd);
    return head;
}

// Reads WAV samples straight from the descriptor, which it takes over and closes. `next_` counts
// whole frames, not bytes, and moves only after a successful read.
class WavReader : public AudioFileReader {
  public:
    WavReader(int fd, const WavLayout& layout) : fd_(fd), layout_(layout) {
        rate_ = layout.rate;
        channels_ = layout.channels;
        lengthFrames_ = int64_t(layout.frames);
        title_ = layout.title;
        artist_ = layout.artist;
    }
    ~WavReader() override { ::close(fd_); }

    int64_t Read(float* out, int64_t frames) override {
        const size_t frameBytes = size_t(layout_.bits / 8 * layout_.channels);
        // Trims the last piece to what is left: with 1000 frames in the file and 900 read, a
        // request for 512 yields 100, and the next call returns 0.
        frames = std::min<int64_t>(frames, int64_t(layout_.frames - next_));
        if (frames <= 0) return 0;
        bytes_.resize(size_t(frames) * frameBytes);
        // A 16-bit stereo frame is 16 / 8 * 2 = 4 bytes, so with samples starting at byte 44,
        // frame 1000 is at byte 4044.
        const off_t at = off_t(layout_.dataOffset + next_ * frameBytes);
        const ssize_t n = ::pread(fd_, bytes_.data(), bytes_.size(), at);
        // The layout promised these bytes, so a short read counts as damage and nothing is passed
        // on from this piece.
        if (n != ssize_t(bytes_.size())) {
            error_ = "is truncated or cannot be read";
            return -1;
        }
        ConvertWavSamples(bytes_.data(), size_t(frames), layout_, out);
        next_ += size_t(frames);
        return frames;
    }

  private:
    int fd_;
    WavLayout layout_;
    size_t next_ = 0;
    std::vector<unsigned char> bytes_;
};

// Decodes Ogg Vorbis from a mapped file. The decoder points into the mapping and takes its memory
// under the scope, so this object owns all three and keeps them for as long as it reads.
class VorbisReader : public AudioFileReader {
  public:
    VorbisReader(std::unique_ptr<Files::MappedFile> file, std::unique_ptr<VorbisMemoryScope> scope,
                 stb_vorbis* v)
        : file_(std::move(file)), scope_(std::move(scope)), v_(v) {
        const stb_vorbis_info info = stb_vorbis_get_info(v);
        rate_ = int(std::min<unsigned>(info.sample_rate, INT_MAX));
        channels_ = info.channels;
        // From the last page's position: the file is in memory, so this is cheap. The decoder
        // keeps its place; a file without a last page leaves an error to clear.
        const unsigned total = stb_vorbis_stream_length_in_samples(v);
        stb_vorbis_get_error(v);
        // A length of 0 or one of the two highest values is treated as not known and becomes -1,
        // which `ShareRead` understands.
        lengthFrames_ = total > 0 && total < 0xfffffffeu ? int64_t(total) : -1;
        const stb_vorbis_comment c = stb_vorbis_get_comment(v);
        for (int i = 0; i < c.comment_list_length; ++i)
            ReadVorbisComment(c.comment_list[i], title_, artist_);
    }
    // The destructor body runs before the members go, so the decoder closes while its memory scope
    // and mapping still exist. The members then go in reverse order, the scope before the file.
    ~VorbisReader() override { stb_vorbis_close(v_); }

    int64_t Read(float* out, int64_t frames) override {
        // The last argument counts floats, not frames, hence the factor `channels_`. Capping a
        // call at 1048576 frames keeps the product within `int`, so a larger request returns fewer
        // frames and the caller must loop until 0.
        const int n = stb_vorbis_get_samples_float_interleaved(
            v_, channels_, out, int(std::min<int64_t>(frames, 1 << 20) * channels_));
        if (n < 0) {
            error_ = "is damaged";
            return -1;
        }
        // Only the part just written is cleaned: `n` is frames per channel, so 100 stereo frames
        // are 200 floats.
        ZeroNonFinite(std::span<float>(out, size_t(n * channels_)));
        return n;
    }

  private:
    std::unique_ptr<Files::MappedFile> file_;
    std::unique_ptr<VorbisMemoryScope> scope_;
    stb_vorbis* v_;
};

// The cast to `unsigned char` matters because `tolower` is undefined for negative values, which
// UTF-8 bytes can be in a plain `char`.
std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// Splits at the first '=' so the value may hold more of them: "ARTIST=A=B" gives the artist "A=B".
// Keys match in any case, the first non-empty value wins, and a comment without '=' is ignored.
void ReadVorbisComment(const std::string& comment, std::string& title, std::string& artist) {
    const size_t eq = comment.find('=');
    if (eq == std::string::npos) return;
    const std::string key = Lower(comment.substr(0, eq));
    const std::string value = comment.substr(eq + 1);
    if (key == "title" && title.empty()) title = value;
    if (key == "artist" && artist.empty()) artist = value;
}

std::unique_ptr<AudioFileReader> OpenWavReader(const std::string& path, std::string& error) {
    WavLayout layout;
    {
        // Only the chunk headers are read from the mapping; the samples are read in pieces.
        Files::MappedFile file(path);
        if (!file.ok()) {
            error = path + " is empty or cannot be read";
            return nullptr;
        }
        layout = ParseWav(file.bytes());
    }
    if (!layout.error.empty()) {
        error = path + " " + layout.error;
        return nullptr;
    }
    // Opened after the mapping is gone. The reader built below takes the descriptor over, and no
    // failure path lies between the two.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = path + " cannot be read";
        return nullptr;
    }
    return std::make_unique<WavReader>(fd, layout);
}

std::unique_ptr<AudioFileReader> OpenVorbisReader(const std::string& path, std::string& error) {
    // The compressed file is mapped whole (a tenth of the decoded size) and checked page by
    // page before the decoder sees it, as for clips.
    auto file = std::make_unique<Files::MappedFile>(path);
    if (!file->ok()) {
        error = path + " is empty or cannot be read";
        return nullptr;
    }
    const std::string check = CheckOggVorbis(file->bytes());
    if (!check.empty()) {
        error = path + " " + check;
        return nullptr;
    }
    // Has to exist before the decoder is opened, since the decoder allocates while opening. If
    // opening fails, it is released on return.
    auto scope = std::make_unique<VorbisMemoryScope>(kVorbisMemory);
    int err = 0;
    stb_vorbis* v =
        stb_vorbis_open_memory(reinterpret_cast<const unsigned char*>(file->bytes().data()),
                               int(file->bytes().size()), &err, nullptr);
    if (!v) {
        error = path + " could not be decoded (Vorbis error " + std::to_string(err) + ")";
        return nullptr;
    }
    // Moving the pointers leaves the mapping itself where it is, so the decoder's view of the
    // bytes stays valid. From here the reader owns everything, and the early returns below clean
    // up through its destructor.
    auto reader = std::make_unique<VorbisReader>(std::move(file), std::move(scope), v);
    if (reader->channels() < 1 || reader->channels() > 2) {
        error = path + " has " + std::to_string(reader->channels()) +
                " channels (only mono and stereo are read)";
        return nullptr;
    }
    if (reader->rate() < kMinClipRate || reader->rate() > kMaxClipRate) {
        error =
            path + " has an unsupported sample rate of " + std::to_string(reader->rate()) + " Hz";
        return nullptr;
    }
    return reader;
}

std::unique_ptr<AudioFileReader> AudioFileReader::Open(const std::string& path,
                                                       std::string& error) {
    // Enough for the first Ogg page header with all its segments and the packet start.
    const std::string head = Head(path, 27 + 255 + 8, error);
    if (!error.empty()) return nullptr;
    if (head.empty()) {
        error = path + " is empty";
        return nullptr;
    }
    // Only the signature is tested here; whether the rest is a usable file is up to the opener.
    if (head.starts_with("RIFF")) return OpenWavReader(path, error);
    if (head.starts_with("fLaC")) return OpenFlacReader(path, error);
    // An Ogg file's first page holds the codec's first header packet.
    const size_t packetAt = head.size() > 26 ? 27 + size_t(uint8_t(head[26])) : head.size();
    if (head.starts_with("OggS") && packetAt + 8 <= head.size()) {
        const std::string_view packet = std::string_view(head).substr(packetAt);
        if (packet.starts_with("\x01vorbis")) return OpenVorbisReader(path, error);
        if (packet.starts_with("OpusHead")) return OpenOpusReader(path, error);
    }
    error = path + " is not a sound file of a kind the game reads (WAV, Ogg Vorbis, Opus, FLAC)";
    return nullptr;
}

// 48000 of 96000 frames gives 0.5, while 120000 of 96000 is held at 0.99.
double AudioFileReader::ShareRead(int64_t frames) const {
    if (lengthFrames_ <= 0) return 0.5;
    return std::clamp(double(frames) / double(lengthFrames_), 0.0, 0.99);
}
