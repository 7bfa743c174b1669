#include "engine/platform/files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "engine/platform/disk_sync.h"

#ifdef __EMSCRIPTEN__
#include "engine/platform/browser_storage.h"
#endif

namespace Files {

bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::optional<std::string> ReadAll(const std::string& path, size_t maxBytes, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so that opening a FIFO never waits for a writer; fstat then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file");
    }
    if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        return fail(fmt::format("{} bytes, more than the {} allowed", st.st_size, maxBytes));
    }
    // One read into a buffer of the file's size: songs are tens of megabytes.
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int saved = errno;
            ::close(fd);
            return fail(std::strerror(saved));
        }
        if (n == 0) break;  // shrank while being read
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(done);
    return bytes;
}

MappedFile::MappedFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) {
            data_ = p;
            size_ = static_cast<size_t>(st.st_size);
        }
    }
    ::close(fd);  // the mapping stays valid
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(data_, size_);
}

namespace {

bool WriteFully(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A device or a FIFO is written as it is: replacing it would swap /dev/null for a file.
bool WriteInPlace(const std::string& path, const std::string& bytes, std::string* error) {
    // Opened without blocking, so that a FIFO nobody reads fails at once (ENXIO) instead of
    // waiting for ever; then written blocking, so that a pipe takes everything in turn.
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0) {
        int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    bool ok = fd >= 0 && WriteFully(fd, bytes);
    int saved = errno;
    if (fd >= 0) ::close(fd);
    if (!ok && error)
        *error = std::string("cannot write to the special file: ") + std::strerror(saved);
    return ok;
}

// The file a chain of symbolic links ends at (the path itself when it is no link). A link to a
// file not yet there ends at that name, so the first write creates it. A loop stops after as
// many steps as the system allows.
std::string FollowLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return path;
        target.resize(static_cast<size_t>(n));
        if (target.front() != '/') {
            std::string folder = std::filesystem::path(path).parent_path().string();
            if (!folder.empty()) target = Join(folder, target);
        }
        path = std::move(target);
    }
    return path;
}

// "NAME.tmp-XXXXXX" as `mkostemp` makes it from WriteAtomic's pattern.
bool IsTemporaryName(std::string_view name) {
    constexpr std::string_view kTag = ".tmp-";
    if (name.size() < kTag.size() + 7) return false;
    std::string_view suffix = name.substr(name.size() - 6);
    if (name.substr(name.size() - 6 - kTag.size(), kTag.size()) != kTag) return false;
    for (char c : suffix)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

}  // namespace

bool KeepAside(const std::string& path, std::string* backup, std::string* error) {
    backup->clear();
    for (int i = 1; i <= 99; ++i) {
        std::string candidate = path + ".bak" + (i == 1 ? std::string() : std::to_string(i));
        struct stat st {};
        if (::lstat(candidate.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), candidate.c_str()) == 0) {
            *backup = std::move(candidate);
            return true;
        }
        if (errno == ENOENT) return true;  // gone meanwhile: nothing to keep
        if (error) *error = std::strerror(errno);
        return false;
    }
    if (error) *error = "every backup name is taken";
    return false;
}

int RemoveStaleTemporaries(const std::string& folder, double minAgeSeconds) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    const int dfd = ::dirfd(dir);
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name)) continue;
        struct stat st {};
        if (::fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) continue;
        if (std::difftime(now, st.st_mtime) < minAgeSeconds) continue;
        if (::unlinkat(dfd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool WriteAtomic(const std::string& linkOrPath, const std::string& bytes, std::string* error,
                 Sync sync) {
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return false;
    };
    struct stat st {};
    if (::stat(linkOrPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) {
            if (error) *error = "a folder stands in its place";
            return false;
        }
        // Through its own name: /dev/stdout leads to a link that names no file.
        return WriteInPlace(linkOrPath, bytes, error);
    }
    // A link the player made (a save kept in another folder) stays a link.
    const std::string path = FollowLinks(linkOrPath);
    // A temporary name of its own, so that writers in other processes never share one.
    std::string tmp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return fail("cannot create temporary file");
    ::fchmod(fd, 0644);
    if (!WriteFully(fd, bytes)) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot write temporary file");
    }
    if (sync == Sync::NOW && ::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush temporary file");
    }
    if (::close(fd) != 0) {
        ::unlink(tmp.c_str());
        return fail("cannot close temporary file");
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot replace file");
    }
    if (sync == Sync::LATER) {
        DiskSync::Later(path);
    } else {
        // Make the rename itself durable.
        std::string folder = std::filesystem::path(path).parent_path().string();
        int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
#ifdef __EMSCRIPTEN__
    BrowserStorage::FlushSoon(path);
#endif
    return true;
}

bool CreateFolder(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    return std::filesystem::is_directory(path, ec);
}

std::string Join(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

}  // namespace Files
