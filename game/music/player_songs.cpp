#include "game/music/player_songs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "engine/audio/audio_file_reader.h"
#include "engine/audio/stream_resampler.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/music/song_file_analysis.h"

namespace PlayerSongs {
namespace {

namespace fs = std::filesystem;

constexpr int kPlayRate = 48000;
constexpr const char* kSongSuffix = ".song";
// Room left free on the disk beside what a song takes, so that the saves still fit.
constexpr int64_t kDiskSpare = int64_t(16) << 20;

std::string ErrnoText() {
    return std::strerror(errno);
}

// A file written under a temporary name of its own and renamed into place by `Commit`; removed
// unless committed.
class TempFile {
  public:
    explicit TempFile(std::string path) : path_(std::move(path)), tmp_(path_ + ".tmp-XXXXXX") {
        fd_ = ::mkostemp(tmp_.data(), O_CLOEXEC);
        if (fd_ >= 0) ::fchmod(fd_, 0644);
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_) ::unlink(tmp_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    bool Write(const void* data, size_t size) {
        const char* p = static_cast<const char*>(data);
        while (size > 0) {
            const ssize_t n = ::write(fd_, p, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            p += n;
            size -= size_t(n);
        }
        return true;
    }
    bool WriteAt(const void* data, size_t size, off_t at) {
        return ::pwrite(fd_, data, size, at) == ssize_t(size);
    }
    bool Commit() {
        if (::fsync(fd_) != 0 || ::close(fd_) != 0) {
            fd_ = -1;
            return false;
        }
        fd_ = -1;
        if (::rename(tmp_.c_str(), path_.c_str()) != 0) return false;
        committed_ = true;
        return true;
    }

  private:
    std::string path_, tmp_;
    int fd_ = -1;
    bool committed_ = false;
};

int64_t FreeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return INT64_MAX;
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

void Put16(std::string& s, uint32_t v) {
    s += char(v & 0xff);
    s += char((v >> 8) & 0xff);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xffff);
    Put16(s, v >> 16);
}
std::string WavHeader(int channels, uint32_t dataBytes) {
    std::string h = "RIFF";
    Put32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    Put32(h, 16);
    Put16(h, 1);
    Put16(h, uint32_t(channels));
    Put32(h, kPlayRate);
    Put32(h, uint32_t(kPlayRate * channels * 2));
    Put16(h, uint32_t(channels * 2));
    Put16(h, 16);
    h += "data";
    Put32(h, dataBytes);
    return h;
}

// The song as the game plays it: `pad` seconds of silence, then the file at 48 kHz in 16 bits.
std::string WritePlayable(const std::string& from, const std::string& to, double pad) {
    std::string error;
    std::unique_ptr<AudioFileReader> reader = AudioFileReader::Open(from, error);
    if (!reader) return error;
    const int channels = reader->channels();
    TempFile out(to);
    if (!out.ok()) return "cannot be stored: " + to + " cannot be created (" + ErrnoText() + ")";
    const std::string placeholder = WavHeader(channels, 0);
    if (!out.Write(placeholder.data(), placeholder.size()))
        return "cannot be stored (" + ErrnoText() + ")";
    StreamResampler resampler(channels, reader->rate(), kPlayRate);
    uint64_t dataBytes = 0;
    std::vector<int16_t> pcm;
    auto emit = [&](const std::vector<float>& samples) {
        pcm.resize(samples.size());
        for (size_t i = 0; i < samples.size(); ++i)
            pcm[i] = int16_t(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        dataBytes += pcm.size() * 2;
        return out.Write(pcm.data(), pcm.size() * 2);
    };
    const std::vector<float> silence(size_t(std::llround(pad * kPlayRate)) * channels, 0.0f);
    if (!emit(silence)) return "cannot be stored (" + ErrnoText() + ")";
    std::vector<float> piece(8192 * size_t(channels)), converted;
    for (;;) {
        const int64_t n = reader->Read(piece.data(), 8192);
        if (n < 0) return from + " " + reader->error();
        converted.clear();
        if (n == 0) {
            resampler.Finish(converted);
        } else {
            resampler.Push({piece.data(), size_t(n * channels)}, converted);
        }
        if (!emit(converted)) return "cannot be stored (" + ErrnoText() + ")";
        if (n == 0) break;
    }
    const std::string header = WavHeader(channels, uint32_t(dataBytes));
    if (dataBytes > UINT32_MAX - 64 || !out.WriteAt(header.data(), header.size(), 0) ||
        !out.Commit())
        return "cannot be stored (" + ErrnoText() + ")";
    return {};
}

// Copies a file under a temporary name and renames it into place.
std::string CopyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return from + " cannot be read (" + ErrnoText() + ")";
    TempFile out(to);
    std::vector<char> buffer(1 << 20);
    bool ok = out.ok();
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = out.Write(buffer.data(), size_t(n));
    }
    ::close(in);
    if (!ok || !out.Commit()) return "cannot be copied to " + to + " (" + ErrnoText() + ")";
    return {};
}

// Fields that hold one line.
std::string OneLine(std::string s) {
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return s;
}

std::string SongText(const Song& s) {
    std::string beats;
    for (double b : s.beat.beats)
        beats += fmt::format("{}{:.3f}", beats.empty() ? "" : " ", b);
    return fmt::format(
        "source\t{}\ntitle\t{}\nartist\t{}\nbpm\t{:.4f}\nfirstBeatSeconds\t{:.4f}\n"
        "beatsPerBar\t{}\ndownbeatSeconds\t{:.4f}\nseconds\t{:.3f}\nfit\t{:.3f}\n"
        "padSeconds\t{:.6f}\nsourceBytes\t{}\nsourceModified\t{}\nbeats\t{}\n",
        OneLine(s.source), OneLine(s.title), OneLine(s.artist), s.beat.bpm, s.beat.firstBeatSeconds,
        s.beat.beatsPerBar, s.beat.downbeatSeconds, s.beat.seconds, s.beat.fit, s.padSeconds,
        s.sourceBytes, s.sourceModified, beats);
}

double Number(const std::string& v, double lo, double hi, double otherwise) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return end != v.c_str() && std::isfinite(d) && d >= lo && d <= hi ? d : otherwise;
}

// A `.song` file read back; nothing when it is damaged.
std::optional<Song> ParseSong(const std::string& id, const std::string& text) {
    Song s;
    s.id = id;
    std::istringstream lines(text);
    std::string line;
    bool haveSource = false, haveBpm = false;
    while (std::getline(lines, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string key = line.substr(0, tab), v = line.substr(tab + 1);
        if (key == "source") {
            s.source = v;
            haveSource = !v.empty() && v.find('/') == std::string::npos && v != "." && v != "..";
        } else if (key == "title") {
            s.title = v;
        } else if (key == "artist") {
            s.artist = v;
        } else if (key == "bpm") {
            s.beat.bpm = Number(v, 0, 1000, -1);
            haveBpm = s.beat.bpm >= 0;
        } else if (key == "firstBeatSeconds") {
            s.beat.firstBeatSeconds = Number(v, 0, 3600, 0);
        } else if (key == "beatsPerBar") {
            s.beat.beatsPerBar = int(Number(v, 2, 8, 4));
        } else if (key == "downbeatSeconds") {
            s.beat.downbeatSeconds = Number(v, 0, 3600, 0);
        } else if (key == "seconds") {
            s.beat.seconds = Number(v, 0, 3600, 0);
        } else if (key == "fit") {
            s.beat.fit = Number(v, 0, 1, 0);
        } else if (key == "padSeconds") {
            s.padSeconds = Number(v, 0, 60, 0);
        } else if (key == "sourceBytes") {
            s.sourceBytes = int64_t(Number(v, 0, 1e15, 0));
        } else if (key == "sourceModified") {
            s.sourceModified = int64_t(Number(v, -1e15, 1e15, 0));
        } else if (key == "beats") {
            std::istringstream b(v);
            double t;
            while (b >> t)
                s.beat.beats.push_back(t);
        }
    }
    if (!haveSource || !haveBpm) return std::nullopt;
    return s;
}

std::string SongFile(const std::string& id) {
    return Files::Join(AnalysedFolder(), id + kSongSuffix);
}

// Ids are the hashes this file makes; anything else names no song (and no path).
bool IsId(const std::string& id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::optional<Song> Load(const std::string& id) {
    if (!IsId(id)) return std::nullopt;
    std::optional<std::string> text = Files::ReadAll(SongFile(id), 16 << 20);
    if (!text) return std::nullopt;
    return ParseSong(id, *text);
}

// A name in `songs/` for a new file: its own, or with " (2)", " (3)", ... before the extension
// when another file has it.
std::string FreeName(const std::string& name) {
    const fs::path p(name);
    std::string candidate = name;
    for (int k = 2; fs::exists(Files::Join(Folder(), candidate)) && k < 1000; ++k)
        candidate = p.stem().string() + " (" + std::to_string(k) + ")" + p.extension().string();
    return candidate;
}

bool InSongsFolder(const std::string& path) {
    std::error_code ec;
    return fs::equivalent(fs::path(path).parent_path(), Folder(), ec);
}

}  // namespace

std::string Folder() {
    return Files::Join(DataFolder::Path(), "songs");
}
std::string AnalysedFolder() {
    return Files::Join(Folder(), "analysed");
}
std::string AudioPath(const Song& song) {
    return Files::Join(AnalysedFolder(), song.id + ".wav");
}
std::string LyricsPath(const Song& song) {
    return Files::Join(Folder(), fs::path(song.source).stem().string() + ".lrc");
}

std::string HashFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    uint64_t h = 0xcbf29ce484222325ull;
    std::vector<unsigned char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return {};
        }
        if (n == 0) break;
        for (ssize_t i = 0; i < n; ++i)
            h = (h ^ buffer[size_t(i)]) * 0x100000001b3ull;
    }
    ::close(fd);
    return fmt::format("{:016x}", h);
}

namespace {

AddResult AddFile(const std::string& path) {
    AddResult r;
    const std::string name = fs::path(path).filename().string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        r.error = path + " cannot be read (" + ErrnoText() + ")";
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.error = path + " is not a regular file";
        return r;
    }
    if (st.st_size == 0) {
        r.error = path + " is empty";
        return r;
    }
    if (st.st_size > kMaxFileBytes) {
        r.error = fmt::format("{} is too big ({} MB; songs of up to {} MB are taken)", path,
                              st.st_size >> 20, kMaxFileBytes >> 20);
        return r;
    }
    const std::string id = HashFile(path);
    if (id.empty()) {
        r.error = path + " cannot be read (" + ErrnoText() + ")";
        return r;
    }
    if (std::optional<Song> known = Load(id)) {
        r.song = *known;
        r.alreadyAdded = true;
        return r;
    }
    const SongFileAnalysis a = AnalyseSongFile(path);
    if (!a.ok()) {
        r.error = a.error;
        return r;
    }
    if (!Files::CreateFolder(AnalysedFolder())) {
        r.error = path + " cannot be stored: " + AnalysedFolder() + " cannot be created";
        return r;
    }
    Song& s = r.song;
    s.id = id;
    s.beat = a.beat;
    s.title = a.title.empty() ? fs::path(path).stem().string() : a.title;
    s.artist = a.artist;
    s.sourceBytes = st.st_size;
    s.sourceModified = st.st_mtime;
    // Silence before the first bar line makes it a whole number of bars from the first sample.
    const double bar = 60.0 / s.tempo() * 4;
    s.padSeconds =
        s.beat.bpm > 0 ? std::fmod(bar - std::fmod(s.beat.downbeatSeconds, bar), bar) : 0;
    if (s.padSeconds > bar - 1e-4) s.padSeconds = 0;

    const bool copy = !InSongsFolder(path);
    const int64_t playable =
        int64_t((s.beat.seconds + s.padSeconds + 1) * kPlayRate) * a.channels * 2;
    const int64_t needed = playable + (copy ? st.st_size : 0) + kDiskSpare;
    if (FreeBytes(AnalysedFolder()) < needed) {
        r.error =
            fmt::format("{} does not fit in the data folder ({} MB needed)", path, needed >> 20);
        return r;
    }
    s.source = copy ? FreeName(name) : name;
    const std::string audio = AudioPath(s);
    if (std::string e = WritePlayable(path, audio, s.padSeconds); !e.empty()) {
        r.error = e.starts_with(path) ? e : path + " " + e;
        return r;
    }
    // From here on a failure takes back what was written.
    std::vector<std::string> written{audio};
    auto undo = [&](std::string why) {
        for (const std::string& f : written)
            ::unlink(f.c_str());
        r.error = path + " " + why;
        return r;
    };
    if (copy) {
        const std::string to = Files::Join(Folder(), s.source);
        if (std::string e = CopyFile(path, to); !e.empty()) return undo(e);
        written.push_back(to);
        const fs::path lrc = fs::path(path).replace_extension(".lrc");
        std::error_code ec;
        // The song plays without its lyrics if they cannot be copied.
        if (fs::is_regular_file(lrc, ec) && CopyFile(lrc.string(), LyricsPath(s)).empty())
            written.push_back(LyricsPath(s));
    }
    std::string writeError;
    if (!Files::WriteAtomic(SongFile(id), SongText(s), &writeError))
        return undo("cannot be stored (" + writeError + ")");
    return r;
}

}  // namespace

AddResult Add(const std::string& path) {
    AddResult r = AddFile(path);
    LastRefusal() = r.error;
    return r;
}

std::string& LastRefusal() {
    static std::string line;
    return line;
}

std::vector<std::string> AddNewFiles() {
    std::vector<std::string> errors;
    std::error_code ec;
    if (!fs::is_directory(Folder(), ec)) return errors;
    // Files already analysed are known by name, size and time, so they are not read again.
    std::vector<Song> known = List();
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder(), ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string ext = e.path().extension().string();
        if (ext == ".lrc" || ext == ".LRC" || e.path().filename().string().starts_with("."))
            continue;
        files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        struct stat st {};
        if (::stat(f.c_str(), &st) != 0) continue;
        const bool seen = std::any_of(known.begin(), known.end(), [&](const Song& s) {
            return s.source == f.filename().string() && s.sourceBytes == st.st_size &&
                   s.sourceModified == st.st_mtime;
        });
        if (seen) continue;
        AddResult r = Add(f.string());
        if (!r.ok()) errors.push_back(r.error);
    }
    return errors;
}

std::vector<Song> List() {
    std::vector<Song> songs;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(AnalysedFolder(), ec)) {
        if (e.path().extension() != kSongSuffix) continue;
        std::optional<Song> s = Load(e.path().stem().string());
        if (s && fs::is_regular_file(AudioPath(*s), ec)) songs.push_back(std::move(*s));
    }
    std::sort(songs.begin(), songs.end(), [](const Song& a, const Song& b) {
        return a.title != b.title ? a.title < b.title : a.id < b.id;
    });
    return songs;
}

bool ScaleTempo(const std::string& id, double factor) {
    std::optional<Song> found = Load(id);
    if (!found || found->beat.bpm <= 0 || (factor != 2 && factor != 0.5)) return false;
    Song s = *found;
    const double oldBar = 4 * 60.0 / s.beat.bpm;
    s.beat.bpm *= factor;
    const double step = 60.0 / s.beat.bpm, bar = 4 * step;
    if (factor == 0.5) {
        // The old bar lines are whole bars of the copy from its first sample; of them, every
        // other one is a new bar line: take one an even number of old bars in.
        const long m = std::lround((s.padSeconds + s.beat.downbeatSeconds) / oldBar);
        if (m % 2 != 0) s.beat.downbeatSeconds += oldBar;
    }
    // The copy's bar lines stay where they were, a whole number of bars from its first sample.
    s.beat.downbeatSeconds = std::fmod(s.beat.downbeatSeconds, bar);
    s.beat.firstBeatSeconds = std::fmod(s.beat.downbeatSeconds, step);
    return Files::WriteAtomic(SongFile(id), SongText(s));
}

std::string SetGrid(const std::string& id, double bpm, double downbeatSeconds) {
    std::optional<Song> found = Load(id);
    if (!found) return "the song is no longer there";
    if (!(bpm >= 20 && bpm <= 1000) || !std::isfinite(downbeatSeconds))
        return "the tempo is out of range";
    Song s = *found;
    const double step = 60 / bpm, bar = 4 * step;
    s.beat.bpm = bpm;
    s.beat.downbeatSeconds = std::fmod(std::fmod(downbeatSeconds, bar) + bar, bar);
    s.beat.firstBeatSeconds = std::fmod(s.beat.downbeatSeconds, step);
    int near = 0;
    for (double b : s.beat.beats) {
        const double k = std::round((b - s.beat.firstBeatSeconds) / step);
        if (std::abs(b - (s.beat.firstBeatSeconds + k * step)) <= 0.05) ++near;
    }
    s.beat.fit = s.beat.beats.empty() ? 0 : double(near) / double(s.beat.beats.size());
    double pad = std::fmod(bar - s.beat.downbeatSeconds, bar);
    if (pad > bar - 1e-4) pad = 0;
    if (std::abs(pad - s.padSeconds) > 1e-4) {
        const std::string source = Files::Join(Folder(), s.source);
        if (std::string e = WritePlayable(source, AudioPath(s), pad); !e.empty()) return e;
        s.padSeconds = pad;
    }
    std::string error;
    if (!Files::WriteAtomic(SongFile(id), SongText(s), &error))
        return "cannot be stored (" + error + ")";
    return {};
}

bool Remove(const std::string& id) {
    std::optional<Song> s = Load(id);
    if (!s) return false;
    // The analysis goes first: a song half removed is no longer listed.
    ::unlink(SongFile(id).c_str());
    ::unlink(AudioPath(*s).c_str());
    ::unlink(Files::Join(Folder(), s->source).c_str());
    ::unlink(LyricsPath(*s).c_str());
    return true;
}

}  // namespace PlayerSongs
