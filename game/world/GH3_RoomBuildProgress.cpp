// The steps of the room build that read or change the hero's progress.
#include <algorithm>

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_ResourceStore.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/ObjectModel.h"
#include "game/world/GH3_BuildCells.h"
#include "game/world/GH3_CustomLevelFiles.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_RoomBuildSteps.h"
#include "game/world/GH3_Stamps.h"
#include "game/world/GH3_WallsLadders.h"

namespace {

constexpr uint16_t kLaboratoryDoor = 18125; // layer 2; the k-th met is slot k
constexpr uint16_t kHeroStartMarker = 3603;
constexpr uint16_t kTrophyMarker = 10;
constexpr int kOrbLocations = 1 + kQuestOrbs + kExtraOrbs;

// BuildLaboratory uses the result as the first index into customTrophies, so a skill outside the
// range reads the nearest row instead of going past either end.
int SkillIndex() {
    return std::clamp<int>(heroFILE.SkillLevel(), 0, kSkillLevels - 1);
}

bool SameName(ConstStringPtr a, ConstStringPtr b) {
    return EqualStr(a, b, true, true);
}

// Writes a piece that shows at once: cell + dh columns + dv rows, redrawn
// when the level is the current room.
void ShowPiece(Level* level, char layer, int64_t cell, int dh, int dv, uint16_t piece) {
    // The first call takes no level and a 32-bit cell, so it is used only for the current room,
    // once CellInRoom has accepted the cell.
    if (level == APPL.mainLevel && CellInRoom(level, cell))
        SetPiece_Safe(layer, int32_t(cell), short(dh), short(dv), piece, 1);
    else
        SetPiece_Safe_(level, layer, cell, dh, dv, piece, 1);
}

// The 26 orb locations of the current skill: pedestal orbs, the carried
// orb, library orbs.
void OrbLocation(int n, StringPtr file, StringPtr room) {
    // Both length bytes are cleared first, so a lookup that writes nothing reads as no location;
    // callers test file[0] and room[0].
    file[0] = room[0] = 0;
    // The numbers run through the three groups in turn: kQuestOrbs itself is the carried orb, and
    // kQuestOrbs + 1 becomes extra orb 0.
    if (n < kQuestOrbs)
        heroFILE.GetQuestOrbLocation(file, room, int16_t(n));
    else if (n == kQuestOrbs)
        heroFILE.GetInventoryOrbLocation(file, room);
    else
        heroFILE.GetExtraOrbLocation(file, room, int16_t(n - kQuestOrbs - 1));
}

// Whether a room of the level's file bears the name whole.
bool RoomOfTheFile(const Level* level, ConstStringPtr name) {
    PushFile();
    SwitchFile(level->builtIn ? &gh3LevelsFILE : &levelsFILE);
    const bool there = ResGetNamed(kLevelType, name, false) != nullptr;
    PopFile();
    return there;
}

// Stops at the first orb whose stored file and room both match this level. The file is compared
// first, so a room of the same name in another levels file does not count. An orb with either name
// empty is passed over.
bool OrbPlacedInThisRoom(const Level* level) {
    Str255 levelsName = {0};
    if (level->builtIn)
        CopyString("GH3 Levels"_p, levelsName);
    else
        CopyString(levelsFILE.spec.name, levelsName);
    for (int n = 0; n < kOrbLocations; ++n) {
        Str255 file, room;
        OrbLocation(n, file, room);
        if (!file[0] || !room[0] || !SameName(file, levelsName))
            continue;
        if (SameName(room, levelNAME))
            return true;
        // An orb's room may be stored as the first characters a key holds
        // (SameStoredRoom), unless a room of the file has that name.
        if (SameStoredRoom(levelNAME, room) && !RoomOfTheFile(level, room))
            return true;
    }
    return false;
}

// The main piece usually goes up by 256 (8096 becomes 8352) and the cell above is cleared. 8097
// and 8100 are two cells wide, so their right halves are written too. 9120 differs: it becomes
// 9121, with 8865 above.
void ShowOrb(Level* level, int64_t cell, uint16_t pedestal) {
    switch (pedestal) {
    case 8096:
        ShowPiece(level, 4, cell, 0, 0, 8352);
        ShowPiece(level, 4, cell, 0, -1, 0);
        break;
    case 8097:
        ShowPiece(level, 4, cell, 0, 0, 8353);
        ShowPiece(level, 4, cell, 0, -1, 0);
        ShowPiece(level, 4, cell, 1, 0, 8354);
        ShowPiece(level, 4, cell, 1, -1, 0);
        break;
    case 8099:
        ShowPiece(level, 4, cell, 0, 0, 8355);
        ShowPiece(level, 4, cell, 0, -1, 0);
        break;
    case 8100:
        ShowPiece(level, 4, cell, 0, 0, 8356);
        ShowPiece(level, 4, cell, 0, -1, 0);
        ShowPiece(level, 4, cell, 1, 0, 8357);
        ShowPiece(level, 4, cell, 1, -1, 0);
        break;
    case 9120:
        ShowPiece(level, 4, cell, 0, 0, 9121);
        ShowPiece(level, 4, cell, 0, -1, 8865);
        break;
    default:
        break;
    }
}

bool PackWorn() {
    return HERO.flying != 0;
}

void UnbuildLayer3(Level* level, int64_t cell) {
    const uint16_t p = level->GetPiece(3, long(cell));
    if (p == 5774 && PackWorn()) {
        // Within the new column the piece number drops by 256 for each row up: 5773, 5517, 5261.
        ShowPiece(level, 3, cell, 0, 0, 5773);
        ShowPiece(level, 3, cell, 0, -1, 5517);
        ShowPiece(level, 3, cell, 0, -2, 5261);
    } else if (p == 5779 && PackWorn()) {
        ShowPiece(level, 3, cell, 0, 0, 5780);
        ShowPiece(level, 3, cell, 0, -1, 5524);
        ShowPiece(level, 3, cell, 0, -2, 5268);
    } else if (p == 1867 && heroFILE.special[kGHShieldOpen]) {
        // Fills a block three wide and two high: at i = 2 it writes 1101 above 1357. The first
        // column overwrites the 1867 that was matched.
        for (int i = 0; i < 3; ++i) {
            ShowPiece(level, 3, cell, i, -1, uint16_t(1099 + i));
            ShowPiece(level, 3, cell, i, 0, uint16_t(1355 + i));
        }
    }
}

void UnbuildLayer4(Level* level, int64_t cell) {
    const uint16_t p = level->GetPiece(4, long(cell));
    if (p == 2965 && PackWorn()) {
        ShowPiece(level, 4, cell, 0, 0, 2964);
        ShowPiece(level, 4, cell, 0, -1, 0);
    } else if (p == 8038 && heroFILE.special[kWitchCaveOpen]) {
        ShowPiece(level, 4, cell, 0, -1, 8809);
        ShowPiece(level, 4, cell, 0, 0, 9065);
        ShowPiece(level, 4, cell, 1, 0, 0);
        ShowPiece(level, 4, cell, 1, -1, 0);
        ShowPiece(level, 4, cell, 2, 0, 0);
    } else if (p == 2960 && PackWorn()) {
        ShowPiece(level, 4, cell, 0, 0, 2961);
        ShowPiece(level, 4, cell, 0, -1, 0);
    }
}

} // namespace

void BuildLaboratory(Level* level) {
    // This must come before customSlot and the trophies are read, because it can empty slots.
    CheckCustomLevelSlots();
    const int slot = heroFILE.customSlot;
    const int skill = SkillIndex();
    int door = 0;
    // Scanning from the last cell down makes slot 0 the door with the highest cell number. It also
    // protects the new start marker: a door at cell 50 writes it to cell 51, which the scan has
    // already passed, so the removal below cannot erase it. An upward scan would.
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        // With slot -1 no door supplies a start, so the room keeps its own markers.
        if (slot != -1 && level->GetPiece(kMarkerLayer, long(cell)) == kHeroStartMarker)
            level->SetPiece(kMarkerLayer, long(cell), 0);
        if (level->GetPiece(2, long(cell)) != kLaboratoryDoor)
            continue;
        // Doors beyond the slots are left as they are.
        if (door < kCustomLevelSlots) {
            if (heroFILE.customTrophies[skill][door]) {
                SetPiece_Safe_(level, kMarkerLayer, cell, 0, -2, 2835, 0);
                SetPiece_Safe_(level, kMarkerLayer, cell, 0, -1, kTrophyMarker, 0);
            }
            if (door == slot) {
                // The returning hero starts 48 pixels left of the cell right of the door.
                SetPiece_Safe_(level, kMarkerLayer, cell, 1, -2, 3344, 0);
                SetPiece_Safe_(level, kMarkerLayer, cell, 1, -1, 3088, 0);
                SetPiece_Safe_(level, kMarkerLayer, cell, 1, 0, kHeroStartMarker, 0);
            }
        }
        ++door;
    }
}

// One orb located here is enough: every pedestal of the five kinds is then filled, whichever orb
// it was. None of the pieces written is among those tested, so the scan does not change a pedestal
// twice.
void ShowPedestalOrbs(Level* level) {
    if (!OrbPlacedInThisRoom(level))
        return;
    for (int64_t cell = 0; cell < level->numPieces; ++cell) {
        const uint16_t p = level->GetPiece(4, long(cell));
        if (p == 8096 || p == 8097 || p == 8099 || p == 8100 || p == 9120)
            ShowOrb(level, cell, p);
    }
}

void ShowHomePedestals(Level* level) {
    const bool anteRoom = IsLevel(int16_t(129));
    const bool library = IsLevel("Library"_p);
    if (!anteRoom && !library)
        return;
    const int pedestals = anteRoom ? kQuestOrbs : kExtraOrbs;
    int k = 0;
    for (int64_t cell = 0; cell < level->numPieces; ++cell) {
        const uint16_t p = level->GetPiece(4, long(cell));
        // Filled (8352, 8353) and empty (8096, 8097) pedestals both count, so k stays tied to the
        // same orb whatever the pedestal shows. Right halves such as 8098 are not counted.
        if (p != 8096 && p != 8097 && p != 8352 && p != 8353)
            continue;
        // Pedestals beyond the orbs are left as they are.
        if (k < pedestals) {
            Str255 file, room;
            OrbLocation(anteRoom ? k : kQuestOrbs + 1 + k, file, room);
            // With a location on record, the filled piece turns back into the empty one, 8352 to
            // 8096 with 7840 above; without one the pedestal stays as it is.
            if (file[0] && room[0] && p == 8352) {
                ShowPiece(level, 4, cell, 0, 0, 8096);
                ShowPiece(level, 4, cell, 0, -1, 7840);
            } else if (file[0] && room[0] && p == 8353) {
                ShowPiece(level, 4, cell, 0, 0, 8097);
                ShowPiece(level, 4, cell, 0, -1, 7841);
                ShowPiece(level, 4, cell, 1, 0, 8098);
                ShowPiece(level, 4, cell, 1, -1, 7842);
            }
        }
        ++k;
    }
}

// Swaps pieces to suit the pack and the hero's special flags. The two layers are tested separately
// at each cell, and a swapped piece no longer matches, so a second run changes nothing more.
void UnbuildLevelObjects(Level* level, LevelExtra*) {
    if (!level || level->sizeX <= 0)
        return;
    for (int64_t cell = level->numPieces - 1; cell >= 0; --cell) {
        UnbuildLayer3(level, cell);
        UnbuildLayer4(level, cell);
    }
}
