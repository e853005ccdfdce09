// The sample levels file's rooms for the tests that play every one, and a
// seed per room and skill for their random input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"

// The names of the rooms in the levels file, in index order (UTF-8).
inline std::vector<std::string> RoomNames() {
    std::vector<std::string> names;
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    const int16_t count = ResCount(kLevelType);
    for (int16_t i = 1; i <= count; ++i) {
        int16_t id = 0;
        OSType type = 0;
        Str255 name = {0};
        ResGetInfo(ResGetIndexed(kLevelType, i), &id, &type, name);
        names.push_back(PascalToUtf8(name));
    }
    PopFile();
    return names;
}

// The words of the random key scripts: the hero runs, jumps, climbs, ducks,
// acts, warps and fights; never the quit keys.
inline constexpr const char* kRandomKeyWords[] = {
    ".",      "left", "right",  "jump",         "left+jump", "right+jump",   "up",      "down",
    "action", "duck", "weapon", "right+weapon", "left+duck", "right+action", "up+jump", "warp",
};

// A seed of the room's name and the skill, the same in every run.
inline uint32_t ScriptSeed(const std::string& room, int skill) {
    uint32_t hash = 2166136261u;
    for (char c : room)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash ^ uint32_t(skill);
}
