/*
 * Finds orbs among the pieces of the room's layer 4 and keeps the hero file's record of the one he
 * carries. StoreOrb writes where that orb came from; PlaceOrb reads the record back, files it
 * under the number of the orb place he overlaps and then blanks it, so a store has to come before
 * its placing. The numbers follow the cell scan, so adding or removing an orb place in a room
 * shifts the later ones.
 */
#include "game/hero/GH3_Orbs.h"

#include <cstdint>

#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"

extern Level mainLEVEL;

namespace {

constexpr char kOrbLayer = 4;
constexpr int16_t kQuestRoom = 129;
constexpr int kAllOrbs = 10;

bool OneOf(uint16_t piece, std::initializer_list<uint16_t> pieces) {
    for (uint16_t p : pieces)
        if (piece == p)
            return true;
    return false;
}

} // namespace

void DoOrbGlow() {
    SpriteGH* glow = placement::TakeSlot(_SPEC, specNum);
    if (!glow)
        return;
    glow->Reset();
    placement::StartFrameSet(*glow, FrameId::glowFRAME);
    placement::CentreOn(*glow, placement::CentreH(ORB.rect), placement::CentreV(ORB.rect));
    glow->Activate();
    glow->hSpeed = glow->vSpeed = 0;
    glow->index = 3;
}

bool CheckForOrb() {
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
        if (OneOf(mainLEVEL.GetPiece(kOrbLayer, c), {7840, 7841}))
            return true;
    return false;
}

bool CheckAllOrbs() {
    if (!IsLevel("Ante Room ll"_p))
        return false;
    uint8_t orbs = 0; // counted in a byte
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c)
        if (OneOf(mainLEVEL.GetPiece(kOrbLayer, c), {8096, 8097}))
            ++orbs;
    return orbs == kAllOrbs;
}

void StoreOrb() {
    Str255 file;
    // Built-in rooms are filed under one fixed name, others under the name of their levels file.
    if (mainLEVEL.builtIn)
        CopyString("GH3 Levels"_p, file);
    else
        CopyString(levelsFILE.spec.name, file);
    heroFILE.SetInventoryOrbLocation(file, levelNAME);
}

void PlaceOrb() {
    int16_t index = -1;
    int16_t count = 0;
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
        if (!OneOf(mainLEVEL.GetPiece(kOrbLayer, c), {8096, 8097, 8352, 8353}))
            continue;
        if (Overlaps(mainLEVEL.GetPieceRect(c), HERO.rect))
            index = count;
        // Counts every orb place, overlapped or not. With places in cells 40, 57 and 90 and the
        // hero over 57, the index is 1.
        ++count;
    }
    if (index < 0)
        return;
    Str255 file;
    Str255 room;
    heroFILE.GetInventoryOrbLocation(file, room);
    if (IsLevel(kQuestRoom))
        heroFILE.SetQuestOrbLocation(file, room, index);
    else
        heroFILE.SetExtraOrbLocation(file, room, index);
    heroFILE.SetInventoryOrbLocation(""_p, ""_p);
    gameSAVE = 1;
    CheckScore(0);
}
