// The sample levels file's rooms for the tests that play every one, and a
// seed per room and skill for their random input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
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

// A custom levels file of that name in the custom levels folder (levelsFOLD)
// holding the sample room from under each of the names (whole, as long as
// a resource's name can be), from id 300, as the level editor stores rooms
// (without a key); with damaged, the rooms hold a piece of none of their
// sets.
inline void WriteCustomRooms(ConstStringPtr fileName, ConstStringPtr from,
                             const std::vector<const char*>& names, bool damaged = false) {
    Level room;
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    room.SetCryptKey(builtInCryptKEY);
    const OSErr loaded = room.Load_Resource(0, 0, 1, from);
    PopFile();
    ASSERT_EQ(loaded, noErr);
    if (damaged)
        room.SetPiece(8, 3, uint16_t(room.GetPiece(8, 3) ^ 0x4000));
    room.SetCryptKey(""_p);
    FileClass levels;
    ASSERT_EQ(CreateFile(&levels, fileName, FourCC("GH3E"), FourCC("CUST"), levelsFOLD.spec.vRefNum,
                         levelsFOLD.dirID, 0),
              noErr);
    ASSERT_EQ(OpenFile(&levels, 0, 1, 0), noErr);
    PushFile();
    SwitchFile(&levels);
    int16_t id = 300;
    for (const char* name : names) {
        // Saved by its number (a save by name would replace a room whose
        // name is the first 31 characters of it, all a level's own name
        // holds), then given its whole name.
        Str255 whole;
        CToPStr(name, whole);
        room.name[0] = 0;
        EXPECT_EQ(room.Save_Resource(id), noErr) << name;
        EXPECT_EQ(ResSetInfo(ResGet(kLevelType, id, false), id, whole), noErr) << name;
        ++id;
    }
    PopFile();
    CloseFile(&levels);
    room.Dispose();
}
