// A probe room of the sample levels file as the current room: the room and
// its piece sets loaded, the mask picture as its information picture,
// pieceROW set, and its extra data parsed into levelEXTRA's tree, with
// piecesTag and the door exits taken from it as the room-entry reader will.
// Everything is put back at the end: the main level, levelEXTRA, pieceROW,
// the warp zones, the lifts and the skill. The levels file a game started
// earlier in the process opened serves as it is and stays open.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_Offscreen.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_LevelExtra.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/Pascal.h"

class ProbeRoomTest : public SampleHomeFileTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the named room of "GH3 Levels" and makes it current.
    void LoadRoom(const char* name);
    // The cell of a column and row of the room.
    int32_t Cell(int column, int row) const { return row * level.sizeX + column; }
    // A cell's rectangle in room pixels.
    Rect CellRect(int column, int row) const {
        return Rect{short(row * 32), short(column * 32), short(row * 32 + 32),
                    short(column * 32 + 32)};
    }

    Level level;
    FileClass file;
    PixMapHandle masks = nullptr;
    ErrorCapture capture;

private:
    void ParseExtraData();

    Level* savedMain_ = nullptr;
    int8_t savedDepth_ = 0;
    int8_t savedSkill_ = 0;
    int16_t savedBuiltIn_ = -1;
    bool gameLevels_ = false;
};

inline void ProbeRoomTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(SampleHomeFileTest::SetUp());
    savedMain_ = APPL.mainLevel;
    savedDepth_ = APPL.gameDepth;
    savedSkill_ = heroFILE.skill;
    savedBuiltIn_ = builtInRefNUM;
    APPL.gameDepth = 16;
    // One path is one open resource file: closing a second opening would
    // close the game's.
    gameLevels_ = gh3LevelsFILE.isOpen;
    if (gameLevels_) {
        file = gh3LevelsFILE;
    } else {
        ASSERT_EQ(FSSpecFromPath(SampleDataFolder() + "/GH3 Levels", &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 0, 0, 1), noErr);
    }
    builtInRefNUM = file.refNum;
    level.AddAssemblyPieceSet("Basic Assembly"_p);
    for (int i = 0; i < 10; ++i)
        level.NewPixMap(640, 480, 1);
    Rect screen = {0, 0, 480, 640};
    ASSERT_EQ(CreatePixMap(8, &masks, &screen, 1, 0, 1), noErr);
}

inline void ProbeRoomTest::TearDown() {
    levelEXTRA.DeleteChildren();
    levelEXTRA.piecesTag = nullptr;
    for (uint32_t i = 0; i < levelEXTRA.doorExit.Size(); ++i)
        levelEXTRA.doorExit[i] = 0;
    pieceROW = 0;
    warpRectLEFT = warpRectRIGHT = Rect{0, 0, 0, 0};
    for (SpriteGH& lift : _LIFT) {
        lift.on = 0;
        lift.isPlatform = 0;
    }
    heroFILE.skill = savedSkill_;
    APPL.mainLevel = savedMain_;
    level.Dispose();
    while (PixMapHandle pm = level.levelPixMaps.FirstItem()) {
        level.levelPixMaps.RemoveItem(pm);
        DestroyPixMap(&pm);
    }
    DestroyPixMap(&masks);
    if (!gameLevels_)
        CloseFile(&file);
    curFile = &homeFILE;
    builtInRefNUM = savedBuiltIn_;
    APPL.gameDepth = savedDepth_;
    SampleHomeFileTest::TearDown();
}

inline void ProbeRoomTest::LoadRoom(const char* name) {
    Str255 roomName;
    CToPStr(name, roomName);
    SwitchFile(&file);
    ASSERT_EQ(level.Load_Resource(0, 1, 1, roomName), noErr) << name << capture.OnlyText();
    const uint8_t searchAll = dataPARAMS.searchAllFiles;
    dataPARAMS.searchAllFiles = 1;
    PlacePicture_Point(FourCC("PICT"), "\xA5 Piece Masks"_p, masks, 0, 0, nullptr, nullptr);
    dataPARAMS.searchAllFiles = searchAll;
    level.SetInfoPmap(0, masks);
    APPL.mainLevel = &level;
    pieceROW = level.sizeX;
    ParseExtraData();
}

inline void ProbeRoomTest::ParseExtraData() {
    if (!level.extraData)
        return;
    TextBuffer text;
    text.WriteData(*level.extraData, int32_t(GetHandleSize(level.extraData)));
    // Keys and names hold blanks.
    text.RemoveSkipChar(' ');
    text.RemoveSkipChar(0xCA);
    text.SetPos(0);
    // Empty extra data holds no dictionary: the tree stays empty.
    const short read = levelEXTRA.LoadBuffer(&text);
    ASSERT_TRUE(read == 0 || read == plistNoDictErr) << read;
    levelEXTRA.piecesTag = levelEXTRA.FindDictionary("Pieces", 0);
    if (PlistTag* exits = levelEXTRA.FindDictionary("Exits", 0))
        for (uint32_t door = 0; door < 8; ++door) {
            int32_t room = 0;
            exits->GetNumber(("Door" + std::to_string(door)).c_str(), &room, 0);
            levelEXTRA.doorExit[door] = short(room);
        }
}
