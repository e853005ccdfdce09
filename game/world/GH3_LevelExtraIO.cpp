/*
 * Moves a room's exits, resize origin and tagged cells between the bytes in the level's extraData
 * handle and the level-extra record. Loading copies the bytes into the record's text buffer,
 * parses them into the record's own tag tree, then copies exits and origin into plain fields.
 * Saving goes the other way: fields into the tree, tree into text, text into a new handle. The
 * remaining functions set room flags from the piece sets, list rooms in a menu and work out
 * drawing properties from a piece's pixels.
 */
#include "game/world/GH3_LevelExtraIO.h"

#include <algorithm>
#include <cstring>

#include "engine/app/QN_Menus.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PLISTs.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_TextBuffer.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_PieceSet.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

constexpr int32_t kExtraTextSize = 32768;
constexpr unsigned char kNonBreakingSpace = 0xCA;
constexpr int16_t kStairMask = 249; // the mask tile of a room's own stair piece
constexpr uint16_t kWhite16 = 0x7FFF;
constexpr uint32_t kWhite32 = 0x00FFFFFF;
constexpr uint32_t kFullAlpha = 32;

// The sixteen exit keys in the order they are read and written, each with
// the field it fills.
struct ExitKey {
    const char* key;
    // A pointer to member, so one constant table serves whichever record is passed:
    // extra->*k.array picks that record's array.
    Array<short> LevelExtra::*array;
    uint32_t index;
};
constexpr ExitKey kExitKeys[] = {
    {"Left", &LevelExtra::sideExit, 0},   {"Right", &LevelExtra::sideExit, 1},
    {"Top", &LevelExtra::sideExit, 2},    {"Bottom", &LevelExtra::sideExit, 3},
    {"Door0", &LevelExtra::doorExit, 0},  {"Door1", &LevelExtra::doorExit, 1},
    {"Door2", &LevelExtra::doorExit, 2},  {"Door3", &LevelExtra::doorExit, 3},
    {"Left2", &LevelExtra::sideExit2, 0}, {"Right2", &LevelExtra::sideExit2, 1},
    {"Top2", &LevelExtra::sideExit2, 2},  {"Bottom2", &LevelExtra::sideExit2, 3},
    {"Door4", &LevelExtra::doorExit, 4},  {"Door5", &LevelExtra::doorExit, 5},
    {"Door6", &LevelExtra::doorExit, 6},  {"Door7", &LevelExtra::doorExit, 7},
};

// Going through unsigned keeps just the low 16 bits: 65535, the stored form of -1, comes back as
// -1, and 65536 becomes 0.
int16_t Low16(int32_t n) {
    return int16_t(uint16_t(uint32_t(n)));
}

void ReadExits(LevelExtra* extra) {
    PlistTag* exits = extra->FindDictionary("Exits", 0);
    if (!exits)
        return;
    for (const ExitKey& k : kExitKeys) {
        // Set to 0 again for each key, so that a missing key gives no exit instead of repeating
        // the room number of the key before it.
        int32_t room = 0;
        exits->GetNumber(k.key, &room, 1);
        (extra->*k.array)[k.index] = Low16(room);
    }
}

// Without the dictionary both fields keep the values they had before the call.
void ReadOrigin(LevelExtra* extra) {
    PlistTag* origin = extra->FindDictionary("ResizeOrigin", 0);
    if (!origin)
        return;
    int32_t n = 0;
    if (origin->GetNumber("OriginH", &n, 1))
        extra->OriginH = Low16(n);
    n = 0;
    if (origin->GetNumber("OriginV", &n, 1))
        extra->OriginV = Low16(n);
}

// The first set that has a piece of the stair mask gives both stair
// pieces: that piece (rightwards) and the one before it (leftwards).
void FindStairPieces(Level* level, LevelExtra* extra) {
    extra->stairPieceL = 0;
    extra->stairPieceR = 0;
    // A negative numPsets is raised to 0 before the unsigned cast, since -1 would turn into
    // 4294967295; the array's size then caps the count.
    const uint32_t sets =
        std::min<uint32_t>(uint32_t(std::max<int16_t>(level->numPsets, 0)), level->pset.Size());
    for (uint32_t s = 0; s < sets; ++s) {
        PieceSet* set = level->pset[s];
        if (!set)
            continue;
        const uint32_t count = std::min<uint32_t>(uint32_t(std::max<int16_t>(set->numPieces, 0)),
                                                  set->maskTable.Size());
        for (uint32_t i = 0; i < count; ++i) {
            if (set->maskTable[i] != kStairMask)
                continue;
            // A match at index 0 has no earlier piece in its set, so the left piece is the number
            // just below the set's base: base 500 gives 499.
            extra->stairPieceL =
                i > 0 ? set->GlobalPiece(uint16_t(i - 1)) : uint16_t(set->basePiece - 1);
            extra->stairPieceR = set->GlobalPiece(uint16_t(i));
            break;
        }
        // Zero counts as not found. A match at index 0 in a set with base 1 gives a left piece of
        // 0, so the search goes on and a match in a later set overwrites both numbers.
        if (extra->stairPieceL && extra->stairPieceR)
            return;
    }
}

// A 16- or 32-bit pixel as a 15-bit colour.
uint16_t Colour15(const PixMap* map, uint32_t value) {
    if (map->pixelSize == 16)
        return uint16_t(value & 0x7FFF);
    // Keeps the top five bits of each 8-bit channel: 0x00FF8000 gives 31, 16 and 0, packed as
    // 0x7E00.
    return uint16_t(((value >> 19) & 0x1F) << 10 | ((value >> 11) & 0x1F) << 5 |
                    ((value >> 3) & 0x1F));
}

// Bits above the colour are masked off first, so 0xFFFFFFFF and 0x00FFFFFF both count as white.
bool IsWhite(const PixMap* map, uint32_t value) {
    return map->pixelSize == 16 ? (value & 0x7FFF) == kWhite16 : (value & kWhite32) == kWhite32;
}

// The top bit of a colour's table entry marks it as a shadow. The index runs up to 0x7FFF, so the
// table needs 32768 entries; with no table, no pixel is a shadow.
bool IsShadow(const PixMap* map, uint32_t value) {
    return shadTABLE && (shadTABLE[Colour15(map, value)] & 0x8000) != 0;
}

} // namespace

// Leaves the exits, the origin and the tag tree alone; ClearExits resets the exits separately.
void LevelExtra::Init() {
    fallLevel[0] = 0;
    cloudDelay = 0;
    doorChoices = doorChoice = 0;
    nightSounds = bigEcho = smallEcho = bigBirdSet = forestFore = 0;
    birdDelay = bigBirdDelay = bigBirdTime = birdDelay2 = flyerDelay = holeDelay = 0;
    isLaboratory = 0;
    backdrop = 0;
    stairPieceL = stairPieceR = 0;
    itemChoice = heroCarried = trapSet = 0;
    comboStep = 0;
    for (Array<char>* combination : {&comboMatch, &comboSwitch})
        for (uint32_t i = 0; i < combination->Size(); ++i)
            (*combination)[i] = 0;
}

void GH3_LoadLevelExtra(Level* level, LevelExtra* extra) {
    TextBuffer& text = extra->text;
    text.Init(kExtraTextSize);
    if (level->extraData) {
        const size_t size = GetHandleSize(level->extraData);
        // Locked while WriteData reads through a plain pointer into the block, which would go
        // stale if the block moved.
        HLock(level->extraData);
        text.WriteData(*level->extraData, int32_t(size));
        HUnlock(level->extraData);
    }
    // Room names hold blanks.
    text.RemoveSkipChar(' ');
    text.RemoveSkipChar(kNonBreakingSpace);
    text.SetPos(0);
    // Parsing replaces the tree this points into, so it is dropped first and looked up again once
    // the new tree stands.
    extra->piecesTag = nullptr;
    // A failed parse may leave part of a tree. Deleting it makes the lookups below find nothing,
    // so exits and origin keep their earlier values and piecesTag ends up null.
    if (extra->LoadBuffer(&text) != 0)
        extra->DeleteChildren();
    ReadExits(extra);
    ReadOrigin(extra);
    extra->piecesTag = extra->FindDictionary("Pieces", 0);
    FindStairPieces(level, extra);
    extra->fallLevel[0] = 0;
}

void GH3_SaveLevelExtra(Level* level, LevelExtra* extra) {
    // The 1 asks for the dictionary to be made when it is missing, which is why the result is used
    // without the null test the load functions have.
    PlistTag* exits = extra->FindDictionary("Exits", 1);
    for (const ExitKey& k : kExitKeys)
        exits->SetNumber(k.key, uint16_t((extra->*k.array)[k.index]));
    PlistTag* origin = extra->FindDictionary("ResizeOrigin", 1);
    origin->SetNumber("OriginH", uint16_t(extra->OriginH));
    origin->SetNumber("OriginV", uint16_t(extra->OriginV));
    extra->Cleanup();
    // Cleanup may have freed the "Pieces" dictionary.
    extra->piecesTag = extra->FindDictionary("Pieces", 0);
    extra->SaveBuffer(&extra->text);
    const int32_t size = std::max<int32_t>(extra->text.DataSize(), 0);
    // The new block is obtained and filled before the old one is disposed of, so a failed
    // allocation returns with level->extraData still valid, although the tree and the text have
    // already changed.
    Handle block = NewHandleClear(size_t(size));
    if (!block)
        return;
    if (size > 0)
        std::memcpy(*block, extra->text.Start(), size_t(size));
    if (level->extraData)
        DisposeHandle(level->extraData);
    level->extraData = block;
}

// Reads the fixed layout straight from the handle and leaves the tag tree and piecesTag untouched.
void GH3_LoadLevelExtra_Old(Level* level, LevelExtra* extra) {
    constexpr size_t kExitsSize = 32;
    constexpr size_t kOriginSize = 4;
    const size_t size = level->extraData ? GetHandleSize(level->extraData) : 0;
    const uint8_t* data = size ? reinterpret_cast<const uint8_t*>(*level->extraData) : nullptr;
    Array<short>* order[] = {&extra->sideExit, &extra->doorExit, &extra->sideExit2,
                             &extra->doorExit};
    // A value is read only when both its bytes are there, so 7 bytes give three exits.
    for (size_t n = 0; n < 16 && (n + 1) * 2 <= size; ++n) {
        // The sixteen values come in four groups of four, and the last group fills the upper half
        // of doorExit: value 5 goes to doorExit[1], value 14 to doorExit[6].
        const uint32_t index = uint32_t(n % 4) + (n >= 12 ? 4 : 0);
        (*order[n / 4])[index] = int16_t(GetU16(data + n * 2));
    }
    if (size >= kExitsSize + kOriginSize) {
        extra->OriginH = int16_t(GetU16(data + kExitsSize));
        extra->OriginV = int16_t(GetU16(data + kExitsSize + 2));
    } else {
        extra->OriginH = 0;
        extra->OriginV = 0;
        // Growing the handle may move its block, so the handle is dereferenced again here and data
        // must not be used after this point. A 32-byte record becomes 36 bytes, with a zero origin
        // at offset 32.
        if (level->extraData && SetHandleSize(level->extraData, size + kOriginSize) == 0)
            std::memset(*level->extraData + size, 0, kOriginSize);
    }
    extra->fallLevel[0] = 0;
}

void GH3_CheckPieceSets(Level* level, LevelExtra* extra) {
    // All three flags are cleared first, so that nothing carries over from the room before.
    extra->isLaboratory = 0;
    extra->hasWater = 0;
    extra->hasRoots = 0;
    for (uint32_t s = 0;
         s < level->psetName.Size() && s < uint32_t(std::max<int16_t>(level->numPsets, 0)); ++s) {
        const unsigned char* name = level->psetName[s];
        if (EqualStr(name, "Water"_p, true, true))
            extra->hasWater = 1;
        if (EqualStr(name, "Tangled Roots"_p, true, true))
            extra->hasRoots = 1;
    }
    extra->isLaboratory = IsLevel("Laboratory"_p);
}

int16_t BuildLevelsPopup(MenuRef menu) {
    PushFile();
    // Both the menu fill and the count work on the current resource file, so they have to stay
    // between this switch and PopFile, which brings the caller's file back.
    SwitchFile(&levelsFILE);
    AddResourceMenu2(menu, kLevelType, 0);
    const int16_t rooms = ResCount(kLevelType);
    PopFile();
    return rooms;
}

void ResetScrolling() {
    mainLEVEL.skyMap.shownH = 0;
    mainLEVEL.skyMap.shownV = 0;
}

// Tries the alpha picture first. Colours decide only when there is no alpha picture or when it is
// full over the whole piece. A missing set or picture, or a piece number past the table, leaves
// the engine's rule.
int32_t CalcCustomPieceProp(PieceSet* set, uint16_t piece) {
    if (!set || !set->pict || piece >= set->rect.Size())
        return -1;
    const PixMap* pict = *set->pict;
    // Colour15 and IsWhite understand these two depths only.
    if (pict->pixelSize != 16 && pict->pixelSize != 32)
        return -1;
    const Rect r = set->PieceRect(piece);
    const PixMap* alpha = set->alphaPmap ? *set->alphaPmap : nullptr;
    if (alpha) {
        int32_t full = 0;
        bool whiteUnderFull = false;
        for (int v = r.top; v < r.bottom; ++v)
            for (int h = r.left; h < r.right; ++h)
                if (GetPixelValue(alpha, h, v) == kFullAlpha) {
                    ++full;
                    whiteUnderFull = whiteUnderFull || IsWhite(pict, GetPixelValue(pict, h, v));
                }
        // For a 32 by 32 piece the area is 1024: no full pixels gives 7; 600 give 9 if one of them
        // lies over white, otherwise 7; all 1024 fall through to the colour test below.
        const int32_t area = int32_t(r.bottom - r.top) * (r.right - r.left);
        if (full == 0)
            return 7;
        if (full < area)
            return whiteUnderFull ? 9 : 7;
    }
    bool shadow = false;
    bool white = false;
    for (int v = r.top; v < r.bottom; ++v)
        for (int h = r.left; h < r.right; ++h) {
            const uint32_t value = GetPixelValue(pict, h, v);
            shadow = shadow || IsShadow(pict, value);
            white = white || IsWhite(pict, value);
        }
    // White matters only together with a shadow colour; a piece with white and no shadow still
    // answers -1.
    if (shadow)
        return white ? 4 : 3;
    return -1;
}
