// A room built in code as the current room, for the room builders: a
// Level of nine layers whose terrain (layer 3) is drawn from a text map,
// with a mask picture of a few tiles, the piece-pair table, and
// levelEXTRA, the exits, the stoppers, the hero's progress and the input
// lock (a seated final boss sets it) put back at the end. Alerts and
// reports are recorded (ShownTexts).
//
// Terrain codes: '.' empty, '#' floor (mask 140), '_' a floor whose top
// is 16 pixels down (the lower half 140), '=' a thin platform (its top 8
// rows 140), 'c' a low ceiling (4), 'x' an exit opening (8), '1' a
// ceiling code (1).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_Stoppers.h"
#include "tests/support/ErrorCapture.h"

class RoomBuildTest : public ::testing::Test {
protected:
    static constexpr uint16_t kFloor = 100;
    static constexpr uint16_t kLowFloor = 101;
    static constexpr uint16_t kLowCeiling = 102;
    static constexpr uint16_t kExitOpening = 103;
    static constexpr uint16_t kCeilingCode = 104;
    static constexpr uint16_t kPlatform = 105;

    void SetUp() override;
    void TearDown() override;

    // Makes the current room from the terrain map, one string a row.
    void Room(const std::vector<std::string>& map);
    int32_t Cell(int column, int row) const { return row * level.sizeX + column; }
    void Put(char layer, int column, int row, uint16_t piece) {
        level.SetPiece(layer, Cell(column, row), piece);
    }
    uint16_t At(char layer, int column, int row) {
        return level.GetPiece(layer, Cell(column, row));
    }
    void Marker(int column, int row, uint16_t piece) { Put(8, column, row, piece); }
    // Layer 4 of a row as numbers, for comparing whole rows.
    std::vector<uint16_t> Row(char layer, int row);
    // A cell option under "Pieces": cell / kind / skill / key = flag.
    void SetOption(int32_t cell, const char* kind, const char* skill, const char* key, bool flag);
    // The alerts and reports since the last Room(): text|context each.
    std::vector<std::string> ShownTexts() const;
    void Build() { BuildLevelObjects(&level, &levelEXTRA); }

    Level level;
    PixMapHandle masks = nullptr;
    ErrorCapture capture;

private:
    void DrawMasks();

    size_t shownFrom_ = 0;
    Level* savedMain_ = nullptr;
    int8_t savedSkill_ = 0;
    int16_t savedRow_ = 0;
    uint32_t savedSeed_ = 0;
    Time savedTime_;
    uint8_t savedLock_ = 0;
    PlistTag savedHero_;
};

inline void RoomBuildTest::SetUp() {
    PlatformSelectBackend(PlatformBackend::Headless);
    PlatformResetDialogScript();
    savedMain_ = APPL.mainLevel;
    savedSkill_ = heroFILE.skill;
    savedRow_ = pieceROW;
    savedSeed_ = mainSEED;
    savedTime_ = gameTIME;
    savedLock_ = inputsLOCK;
    heroFILE.heroData.CopyTo(&savedHero_);
    if (CombinedPiece(124, 635) == 0)
        SetupPieceHash();
    Rect screen = {0, 0, 480, 640};
    ASSERT_EQ(CreatePixMap(8, &masks, &screen, 0, 0, 0), noErr);
    DrawMasks();
}

inline void RoomBuildTest::TearDown() {
    DisposeStoppers();
    levelEXTRA.DeleteChildren();
    levelEXTRA.piecesTag = nullptr;
    levelEXTRA.doorChoices = levelEXTRA.doorChoice = 0;
    levelEXTRA.stairPieceL = levelEXTRA.stairPieceR = 0;
    levelEXTRA.bombWall.Resize(0);
    levelEXTRA.stripKind = 0;
    levelEXTRA.stripLoaded = 0;
    levelEXTRA.stripRect = Rect{0, 0, 0, 0};
    for (ExitRect* e : {&leftEXIT, &rightEXIT, &upEXIT, &downEXIT, &left2EXIT, &right2EXIT,
                        &up2EXIT, &down2EXIT, &chopLeftEXIT, &chopRightEXIT})
        e->secret = 0;
    savedHero_.CopyTo(&heroFILE.heroData);
    savedHero_.DeleteChildren();
    heroFILE.skill = savedSkill_;
    heroFILE.customSlot = -1;
    std::memset(heroFILE.special, 0, sizeof heroFILE.special);
    std::memset(heroFILE.customTrophies, 0, sizeof heroFILE.customTrophies);
    for (uint32_t k = 0; k < heroFILE.customLevelsName.Size(); ++k)
        heroFILE.customLevelsName[k][0] = 0;
    ForgetCustomLevelsTold();
    HERO.flying = 0;
    levelNAME[0] = 0;
    levelNUM = 0;
    gameTIME = savedTime_;
    inputsLOCK = savedLock_;
    mainSEED = savedSeed_;
    pieceROW = savedRow_;
    APPL.mainLevel = savedMain_;
    level.Dispose();
    DestroyPixMap(&masks);
    PlatformResetDialogScript();
}

inline void RoomBuildTest::DrawMasks() {
    uint8_t* base = PixMapBaseOf(masks);
    const int row = PixMapRowOf(masks);
    std::memset(base, 0, size_t(row) * 480);
    // Tile n lies at column n mod 20, row n / 20 of the picture.
    auto fill = [&](int tile, int firstRow, uint8_t value) {
        const int x0 = (tile % 20) * 32;
        const int y0 = (tile / 20) * 32;
        for (int y = firstRow; y < 32; ++y)
            std::memset(base + (y0 + y) * row + x0, value, 32);
    };
    fill(1, 0, 140);
    fill(2, 16, 140);
    fill(3, 0, 4);
    fill(4, 0, 8);
    fill(5, 0, 1);
    fill(6, 0, 140);
    for (int y = 8; y < 32; ++y)
        std::memset(base + (6 / 20 * 32 + y) * row + 6 % 20 * 32, 0, 32);
}

inline void RoomBuildTest::Room(const std::vector<std::string>& map) {
    size_t columns = 0;
    for (const std::string& line : map)
        columns = std::max(columns, line.size());
    level.Dispose();
    level.Init(short(columns), short(map.size()), 9, 0);
    level.InitPsets();
    level.SetInfoPmap(0, masks);
    level.maskTable.ManualInit(65536);
    level.maskTable[kFloor] = 1;
    level.maskTable[kLowFloor] = 2;
    level.maskTable[kLowCeiling] = 3;
    level.maskTable[kExitOpening] = 4;
    level.maskTable[kCeilingCode] = 5;
    level.maskTable[kPlatform] = 6;
    level.builtIn = 1;
    for (size_t r = 0; r < map.size(); ++r)
        for (size_t c = 0; c < map[r].size(); ++c) {
            uint16_t piece = 0;
            switch (map[r][c]) {
            case '#':
                piece = kFloor;
                break;
            case '_':
                piece = kLowFloor;
                break;
            case 'c':
                piece = kLowCeiling;
                break;
            case 'x':
                piece = kExitOpening;
                break;
            case '1':
                piece = kCeilingCode;
                break;
            case '=':
                piece = kPlatform;
                break;
            default:
                break;
            }
            Put(3, int(c), int(r), piece);
        }
    APPL.mainLevel = &level;
    pieceROW = level.sizeX;
    shownFrom_ = capture.Reports().size();
    levelEXTRA.bombWall.Resize(uint32_t(level.numPieces));
    for (uint32_t i = 0; i < levelEXTRA.bombWall.Size(); ++i)
        levelEXTRA.bombWall[i] = 0;
}

inline std::vector<uint16_t> RoomBuildTest::Row(char layer, int row) {
    std::vector<uint16_t> out;
    for (int c = 0; c < level.sizeX; ++c)
        out.push_back(At(layer, c, row));
    return out;
}

inline void RoomBuildTest::SetOption(int32_t cell, const char* kind, const char* skill,
                                     const char* key, bool flag) {
    PlistTag* pieces = levelEXTRA.FindDictionary("Pieces", 1);
    levelEXTRA.piecesTag = pieces;
    PlistTag* dict =
        pieces->FindDictionary(std::to_string(cell).c_str(), 1)->FindDictionary(kind, 1);
    if (skill)
        dict = dict->FindDictionary(skill, 1);
    dict->SetBoolean(key, flag ? 1 : 0);
}

inline std::vector<std::string> RoomBuildTest::ShownTexts() const {
    std::vector<std::string> texts;
    for (size_t i = shownFrom_; i < capture.Reports().size(); ++i) {
        const ErrorReport& report = capture.Reports()[i];
        texts.push_back(report.text + "|" + report.context);
    }
    return texts;
}
