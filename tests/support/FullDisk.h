// A full disk for the test that holds it: the soft file-size limit of the
// process drops to a few bytes, so a write that would grow a regular file
// past them fails (EFBIG) as on a disk with no room left. The signal the
// kernel sends with the failure is ignored meanwhile, and both are put back
// at the end. No privilege is needed: a process may lower its soft limit
// and raise it again up to the hard one.
#pragma once

#include <sys/resource.h>

#include <csignal>

class FullDisk {
public:
    explicit FullDisk(rlim_t room = 0) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit full = saved_;
        full.rlim_cur = room;
        setrlimit(RLIMIT_FSIZE, &full);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedSignal_);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    rlimit saved_{};
    void (*savedSignal_)(int) = SIG_DFL;
};
