// The current hero profile, heroFILE. Stand-in: until hero profiles are
// read and written, it holds only what the shell reads of a profile, with
// the values of a new hero: the default key bindings and every video option
// off.
#pragma once

#include <cstdint>

constexpr int kBoundKeys = 9;

struct HeroFile {
    // The key numbers of the nine controls (HeroFile::DefaultKeys).
    uint8_t keyNums[kBoundKeys] = {7, 5, 10, 6, 11, 9, 54, 35, 55};
    // "Video FlipH": the picture and the sounds are mirrored during play.
    uint8_t videoFlipH = 0;
};

extern HeroFile heroFILE;
