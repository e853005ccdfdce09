// How long the tests that play the game play. The optimised build plays the
// long form (every room, every skill, thousands of ticks); the sanitizer
// build, where a tick costs about ten times as much, plays a short form that
// still reaches every path the long one does (a few rooms, a few hundred
// ticks). The environment variable QN_TEST_PLAY ("short" or "long") chooses;
// without it the build decides.
#pragma once

#include <cstdint>

enum class PlayLength { kShort, kLong };

PlayLength TestPlayLength();

inline bool LongPlay() {
    return TestPlayLength() == PlayLength::kLong;
}

// The short or the long of two values, by the play length.
template <typename T> T ByPlayLength(T shortForm, T longForm) {
    return LongPlay() ? longForm : shortForm;
}
