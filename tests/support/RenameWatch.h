// What reaches a folder while a test watches it: each item put there by a
// rename (the last step of a whole-file save) or made there directly, by
// name, in order. Saves' temporaries are left out, so a save that is one
// step shows as one "rename NAME".
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/platform/QN_FileIO.h"

class RenameWatch {
public:
    explicit RenameWatch(const std::string& folder) {
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0)
            inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CREATE);
    }
    ~RenameWatch() {
        if (fd_ >= 0)
            close(fd_);
    }
    RenameWatch(const RenameWatch&) = delete;
    RenameWatch& operator=(const RenameWatch&) = delete;

    // "rename NAME" or "create NAME" for each arrival since the last call.
    std::vector<std::string> Arrivals() {
        std::vector<std::string> seen;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = fd_ >= 0 ? read(fd_, buffer, sizeof buffer) : -1;
            if (got <= 0)
                break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const std::string name = event->len ? event->name : "";
                if (!IsSaveTemporaryName(name))
                    seen.push_back(((event->mask & IN_MOVED_TO) ? "rename " : "create ") + name);
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return seen;
    }

private:
    int fd_ = -1;
};
