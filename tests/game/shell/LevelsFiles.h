// Levels files written for a test: the level editor's files of rooms, as
// the custom levels folder holds them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"

// A levels file of the editor's at path, of that type, holding rooms of
// these names.
inline void WriteLevelsFile(const std::string& path, OSType type,
                            const std::vector<const char*>& rooms) {
    ASSERT_EQ(ResCreateFile(path, type, FourCC("GH3E")), noErr);
    FileClass file;
    ASSERT_EQ(FSSpecFromPath(path, &file.spec), noErr);
    ASSERT_EQ(OpenFile(&file, 0, 1, 1), noErr);
    PushFile();
    SwitchFile(&file);
    int16_t id = 128;
    for (const char* room : rooms) {
        Str255 text;
        CToPStr(room, text);
        const uint8_t data = 0;
        ASSERT_EQ(ResAdd(kLevelType, id++, text, &data, 1, nullptr), noErr);
    }
    PopFile();
    CloseFile(&file);
}
