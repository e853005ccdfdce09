/*
 * Takes the play length from QN_TEST_PLAY first and from the compiler's sanitizer macros
 * otherwise. The match is exact: "Short" counts as unset, and the build decides.
 */
#include "tests/support/PlayLength.h"

#include <cstdlib>
#include <cstring>

namespace {

// The sanitizers make every tick several times dearer: their build plays short.
constexpr bool SanitizedBuild() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // Clang answers through __has_feature, GCC through the macros tested below.
    return true;
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#endif
    return false;
}

} // namespace

PlayLength TestPlayLength() {
    if (const char* setting = std::getenv("QN_TEST_PLAY")) {
        if (std::strcmp(setting, "short") == 0)
            return PlayLength::kShort;
        if (std::strcmp(setting, "long") == 0)
            return PlayLength::kLong;
    }
    return SanitizedBuild() ? PlayLength::kShort : PlayLength::kLong;
}
