// The process's umask for the test that holds it, put back at the end.
#pragma once

#include <sys/stat.h>

class UmaskOverride {
public:
    explicit UmaskOverride(mode_t mask) : saved_(umask(mask)) {}
    ~UmaskOverride() { umask(saved_); }
    UmaskOverride(const UmaskOverride&) = delete;
    UmaskOverride& operator=(const UmaskOverride&) = delete;

private:
    mode_t saved_;
};
