#include "game/music/player_songs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include <fmt/format.h>

#include "engine/audio/audio_file_reader.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/files.h"
#include "game/music/playable_copy.h"
#include "game/music/song_file_analysis.h"
#include "game/music/temp_file.h"

namespace PlayerSongs {
namespace {

namespace fs = std::filesystem;

constexpr int kPlayRate = PlayableCopyWriter::kRate;
constexpr const char* kSongSuffix = ".song";
// Room left free on the disk beside what a song takes, so that the saves still fit.
constexpr int64_t kDiskSpare = int64_t(16) << 20;

std::string ErrnoText() {
    return std::strerror(errno);
}

int64_t FreeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return INT64_MAX;
    return int64_t(st.f_bavail) * int64_t(st.f_frsize);
}

// Fields that hold one line.
std::string OneLine(std::string s) {
    std::replace_if(
        s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return s;
}

// A name of a file in `songs/` and nothing else: no folder, and no control characters, which
// a `.song` file's lines cannot hold (a tab would come back as a space and name another file;
// a NUL would cut the path short).
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || static_cast<unsigned char>(c) < 0x20; });
}

// A file name with its control characters made spaces, for the copy in `songs/`.
std::string PlainFileName(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
    return name;
}

double Number(const std::string& v, double lo, double hi, double otherwise) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    return end != v.c_str() && std::isfinite(d) && d >= lo && d <= hi ? d : otherwise;
}

}  // namespace

std::string SongFileText(const Song& s) {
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

std::optional<Song> ParseSongFile(const std::string& id, const std::string& text) {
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
            haveSource = IsPlainFileName(v);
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

namespace {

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
    return ParseSongFile(id, *text);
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

namespace {

constexpr size_t kChunkBytes = size_t(1) << 20;

// FNV-1a over a file, a chunk at a time.
class FileHasher {
  public:
    explicit FileHasher(const std::string& path)
        : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)), buffer_(kChunkBytes) {}
    ~FileHasher() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHasher(const FileHasher&) = delete;
    FileHasher& operator=(const FileHasher&) = delete;

    /// Hashes one chunk; true at the end of the file or on an error (then `hex()` is empty).
    bool Step() {
        if (fd_ < 0) return true;
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) return false;
        if (n <= 0) {
            if (n == 0) hex_ = fmt::format("{:016x}", h_);
            ::close(fd_);
            fd_ = -1;
            return true;
        }
        for (ssize_t i = 0; i < n; ++i)
            h_ = (h_ ^ buffer_[size_t(i)]) * 0x100000001b3ull;
        bytes_ += n;
        return false;
    }
    int64_t bytes() const { return bytes_; }
    const std::string& hex() const { return hex_; }

  private:
    int fd_;
    std::vector<unsigned char> buffer_;
    uint64_t h_ = 0xcbf29ce484222325ull;
    int64_t bytes_ = 0;
    std::string hex_;
};

// Copies a file under a temporary name, a chunk at a time, and renames it into place.
class FileCopier {
  public:
    FileCopier(const std::string& from, const std::string& to)
        : from_(from),
          to_(to),
          in_(::open(from.c_str(), O_RDONLY | O_CLOEXEC)),
          out_(to),
          buffer_(kChunkBytes) {
        if (in_ < 0) error_ = from + " cannot be read (" + ErrnoText() + ")";
        if (error_.empty() && !out_.ok()) Fail();
    }
    ~FileCopier() {
        if (in_ >= 0) ::close(in_);
    }
    FileCopier(const FileCopier&) = delete;
    FileCopier& operator=(const FileCopier&) = delete;

    /// Copies one chunk; true once copied or failed (see `error()`).
    bool Step() {
        if (!error_.empty() || done_) return true;
        const ssize_t n = ::read(in_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) return false;
        if (n < 0 || (n > 0 && !out_.Write(buffer_.data(), size_t(n)))) {
            Fail();
            return true;
        }
        if (n > 0) {
            bytes_ += n;
            return false;
        }
        if (!out_.Commit()) Fail();
        done_ = true;
        return true;
    }
    int64_t bytes() const { return bytes_; }
    const std::string& error() const { return error_; }

  private:
    void Fail() { error_ = "cannot be copied to " + to_ + " (" + ErrnoText() + ")"; }

    std::string from_, to_;
    int in_;
    TempFile out_;
    std::vector<char> buffer_;
    int64_t bytes_ = 0;
    bool done_ = false;
    std::string error_;
};

std::string CopyWhole(const std::string& from, const std::string& to) {
    FileCopier c(from, to);
    while (!c.Step()) {
    }
    return c.error();
}

// How much of the add each stage is, for the progress bar: reading the file twice (once to
// analyse it, once to write its playable copy) is most of it.
constexpr double kHashShare = 0.1, kAnalyseShare = 0.4, kWriteShare = 0.4;

}  // namespace

std::string HashFile(const std::string& path) {
    FileHasher h(path);
    while (!h.Step()) {
    }
    return h.hex();
}

struct Adding::Work {
    std::string name;
    struct stat st {};
    std::optional<FileHasher> hasher;
    std::optional<SongFileAnalyser> analyser;
    std::optional<PlayableCopyWriter> writer;
    std::optional<FileCopier> copier;
    std::vector<std::string> written;  // taken back if a later step fails
    bool copy = false;
};

Adding::Adding(const std::string& path) : path_(path), work_(std::make_unique<Work>()) {
    Work& w = *work_;
    w.name = fs::path(path).filename().string();
    if (::stat(path.c_str(), &w.st) != 0) {
        Finish(path + " cannot be read (" + ErrnoText() + ")");
    } else if (!S_ISREG(w.st.st_mode)) {
        Finish(path + " is not a regular file");
    } else if (w.st.st_size == 0) {
        Finish(path + " is empty");
    } else if (w.st.st_size > kMaxFileBytes) {
        Finish(fmt::format("{} is too big ({} MB; songs of up to {} MB are taken)", path,
                           w.st.st_size >> 20, kMaxFileBytes >> 20));
    } else {
        w.hasher.emplace(path);
    }
}

Adding::~Adding() {
    // An add left unfinished takes back what it wrote (its temporary files go with their
    // writers).
    if (!done() && work_)
        for (const std::string& f : work_->written)
            ::unlink(f.c_str());
}

Adding::Adding(Adding&&) noexcept = default;
Adding& Adding::operator=(Adding&&) noexcept = default;

void Adding::Finish(std::string error) {
    if (!error.empty()) {
        for (const std::string& f : work_->written)
            ::unlink(f.c_str());
        result_.error = error.starts_with(path_) ? std::move(error) : path_ + " " + error;
    }
    stage_ = Stage::DONE;
    work_.reset();
    LastRefusal() = result_.error;
}

double Adding::progress() const {
    const auto share = [](int64_t part, int64_t whole) {
        return whole > 0 ? std::clamp(double(part) / double(whole), 0.0, 1.0) : 0.0;
    };
    constexpr double kAnalyseStart = kHashShare, kWriteStart = kAnalyseStart + kAnalyseShare,
                     kCopyStart = kWriteStart + kWriteShare;
    switch (stage_) {
        case Stage::HASH:
            return kHashShare * share(work_->hasher->bytes(), work_->st.st_size);
        case Stage::ANALYSE:
            return kAnalyseStart + kAnalyseShare * work_->analyser->progress();
        case Stage::WRITE:
            return kWriteStart + kWriteShare * work_->writer->progress();
        case Stage::COPY:
            return kCopyStart + (1 - kCopyStart) * share(work_->copier->bytes(), work_->st.st_size);
        case Stage::DONE:
            break;
    }
    return 1;
}

bool Adding::Step(double seconds) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::min(seconds, 1e6)));
    while (!done()) {
        StepOnce();
        if (Clock::now() >= end) break;
    }
    return done();
}

void Adding::StepOnce() {
    Work& w = *work_;
    Song& s = result_.song;
    switch (stage_) {
        case Stage::HASH: {
            if (!w.hasher->Step()) return;
            const std::string id = w.hasher->hex();
            if (id.empty()) return Finish(path_ + " cannot be read (" + ErrnoText() + ")");
            if (std::optional<Song> known = Load(id)) {
                s = *known;
                result_.alreadyAdded = true;
                // Its own file in `songs/` with another time (touched, or restored by the
                // browser's storage): known by that time from now on, not hashed at each start.
                if (InSongsFolder(path_) && s.source == w.name && s.sourceBytes == w.st.st_size &&
                    s.sourceModified != w.st.st_mtime) {
                    s.sourceModified = w.st.st_mtime;
                    Files::WriteAtomic(SongFile(id), SongFileText(s));
                }
                return Finish({});
            }
            s.id = id;
            w.hasher.reset();
            w.analyser.emplace(path_);
            stage_ = Stage::ANALYSE;
            return;
        }
        case Stage::ANALYSE: {
            if (!w.analyser->Step()) return;
            const SongFileAnalysis& a = w.analyser->result();
            if (!a.ok()) return Finish(a.error);
            if (!Files::CreateFolder(AnalysedFolder()))
                return Finish("cannot be stored: " + AnalysedFolder() + " cannot be created");
            s.beat = a.beat;
            s.title = a.title.empty() ? fs::path(path_).stem().string() : a.title;
            s.artist = a.artist;
            s.sourceBytes = w.st.st_size;
            s.sourceModified = w.st.st_mtime;
            // Silence before the first bar line makes it a whole number of bars from the
            // first sample.
            const double bar = 60.0 / s.tempo() * 4;
            s.padSeconds =
                s.beat.bpm > 0 ? std::fmod(bar - std::fmod(s.beat.downbeatSeconds, bar), bar) : 0;
            if (s.padSeconds > bar - 1e-4) s.padSeconds = 0;
            // A file whose name a `.song` file cannot hold is copied under a plainer one.
            const std::string plain = PlainFileName(w.name);
            w.copy = !InSongsFolder(path_) || plain != w.name;
            const int64_t playable =
                int64_t((s.beat.seconds + s.padSeconds + 1) * kPlayRate) * a.channels * 2;
            const int64_t needed = playable + (w.copy ? w.st.st_size : 0) + kDiskSpare;
            if (FreeBytes(AnalysedFolder()) < needed)
                return Finish(fmt::format("{} does not fit in the data folder ({} MB needed)",
                                          path_, needed >> 20));
            s.source = w.copy ? FreeName(plain) : w.name;
            w.analyser.reset();
            w.writer.emplace(path_, AudioPath(s), s.padSeconds);
            stage_ = Stage::WRITE;
            return;
        }
        case Stage::WRITE: {
            if (!w.writer->Step()) return;
            if (!w.writer->error().empty()) return Finish(w.writer->error());
            w.writer.reset();
            w.written.push_back(AudioPath(s));
            if (!w.copy) return Commit();
            w.copier.emplace(path_, Files::Join(Folder(), s.source));
            stage_ = Stage::COPY;
            return;
        }
        case Stage::COPY: {
            if (!w.copier->Step()) return;
            if (!w.copier->error().empty()) return Finish(w.copier->error());
            w.copier.reset();
            w.written.push_back(Files::Join(Folder(), s.source));
            // The copy keeps the file's time, by which the next start knows it; where it
            // cannot, its own time is the one to know it by.
            const std::string copied = Files::Join(Folder(), s.source);
            const struct timespec times[2] = {w.st.st_atim, w.st.st_mtim};
            struct stat st {};
            if (::utimensat(AT_FDCWD, copied.c_str(), times, 0) != 0 &&
                ::stat(copied.c_str(), &st) == 0)
                s.sourceModified = st.st_mtime;
            const fs::path lrc = fs::path(path_).replace_extension(".lrc");
            std::error_code ec;
            // The song plays without its lyrics if they cannot be copied.
            if (fs::is_regular_file(lrc, ec) && CopyWhole(lrc.string(), LyricsPath(s)).empty())
                w.written.push_back(LyricsPath(s));
            return Commit();
        }
        case Stage::DONE:
            return;
    }
}

void Adding::Commit() {
    std::string writeError;
    if (!Files::WriteAtomic(SongFile(result_.song.id), SongFileText(result_.song), &writeError))
        return Finish("cannot be stored (" + writeError + ")");
    Finish({});
}

AddResult Add(const std::string& path) {
    Adding a(path);
    a.Step(1e9);
    return a.result();
}

std::string& LastRefusal() {
    static std::string line;
    return line;
}

std::vector<std::string> NewFiles() {
    std::vector<std::string> found;
    std::error_code ec;
    if (!fs::is_directory(Folder(), ec)) return found;
    // Files already analysed are known by name, size and time, so they are not read again.
    std::vector<Song> known = List();
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder(), ec)) {
        if (!e.is_regular_file(ec)) continue;
        const std::string ext = e.path().extension().string();
        const std::string name = e.path().filename().string();
        // Hidden files, and a copy that an add cut short left under its temporary name.
        if (ext == ".lrc" || ext == ".LRC" || name.starts_with(".") ||
            name.find(".tmp-") != std::string::npos)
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
        if (!seen) found.push_back(f.string());
    }
    return found;
}

std::vector<std::string> AddNewFiles() {
    std::vector<std::string> errors;
    for (const std::string& f : NewFiles()) {
        AddResult r = Add(f);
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
    return Files::WriteAtomic(SongFile(id), SongFileText(s));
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
        if (std::string e = WritePlayableCopy(source, AudioPath(s), pad); !e.empty()) return e;
        s.padSeconds = pad;
    }
    std::string error;
    if (!Files::WriteAtomic(SongFile(id), SongFileText(s), &error))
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
