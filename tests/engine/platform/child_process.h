#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/platform/disk_sync.h"

/// Runs `body` in a forked child and returns whether it returned true. With `unprivileged`, a
/// child of root first becomes the user and group "nobody" (65534), so that file permissions
/// apply to it as they do to a player. Nothing the child changes in memory reaches the caller.
inline bool InChild(const std::function<bool()>& body, bool unprivileged = false) {
    // The disk thread may hold its lock; a child forked then would wait on it for ever.
    DiskSync::Flush();
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        bool ok = true;
        if (unprivileged && ::geteuid() == 0)
            ok = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(ok && body() ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
