/*
 * Returns the current room to its starting state and advances its animated pieces. ResetLevel
 * drives the work in a fixed order: hero and puzzle state first, then the room's pieces, then the
 * objects and sprites that depend on them, and last the view and the sounds. The routines share
 * mainLEVEL for the pieces and levelEXTRA for the room's puzzle state, and they find doors,
 * switches and two-piece objects by scanning the layers for known piece numbers.
 */
#include "game/world/GH3_RoomReset.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_HeroState.h"
#include "game/render/GH3_Composition.h"

#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Time.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_Sounds.h"
#include "game/bosses/GH3_MorgrathArmor.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_ClearSprites.h"
#include "game/render/GH3_Fades.h"
#include "game/rooms/GH3_Activation.h"
#include "game/rooms/GH3_Placement.h"
#include "game/world/GH3_HedgeMaze.h"
#include "game/world/GH3_JumpPuzzle.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomBuild.h"
#include "game/world/GH3_RoomEntry.h"
#include "game/world/GH3_RoomSpecials.h"

extern Level mainLEVEL;

uint8_t orbShineNow = 0;
uint8_t waterEdgesFIX = 0;
int16_t vultCount = 0;
uint8_t mgLoaded = 0;
LaserTimer laserTIMER;

namespace {

constexpr char kDoorLayer = 3;
constexpr char kObjectLayer = 4;
constexpr char kMarkerLayer = 8;
constexpr int16_t kStandFrameSet = 154;
constexpr int16_t kSlideFrameSet = 175;
constexpr short kFadeWaitTicks = 30;
constexpr uint8_t kAirborneMutants[4] = {15, 25, 35, 50};

// Takes 64 bits so that an offset computed from a cell near the first or last row can fall below
// zero or past the end and still be tested before it is narrowed to long.
bool InRoom(int64_t cell) {
    return cell >= 0 && cell < mainLEVEL.NumPieces();
}

void SetIfInRoom(char layer, int64_t cell, uint16_t piece) {
    if (InRoom(cell))
        mainLEVEL.SetPiece(layer, long(cell), piece);
}

void ResetAirborne() {
    levelEXTRA.airborne = 0;
    if (!IsLevel("Airborne"_p))
        return;
    levelEXTRA.airborne = 1;
    const int8_t skill = heroFILE.SkillLevel();
    // A skill outside 0 to 3 takes the first entry; skill 2, for example, gives 35.
    levelEXTRA.parachutes = kAirborneMutants[skill >= 0 && skill <= 3 ? skill : 0];
}

void RevertRoomPieces(uint8_t fade) {
    PushFile();
    // The file is chosen by where the room came from. Push and pop surround the switch even when
    // nothing is reverted, so the caller's current file comes back on both paths.
    SwitchFile(mainLEVEL.builtIn ? &gh3LevelsFILE : &levelsFILE);
    if (fade && !inLABY && !inMAZE)
        mainLEVEL.Revert_Resource();
    PopFile();
}

void SettleHero() {
    if (HERO.action == kStandFrameSet)
        HeroAdjustFloors(6);
    HERO.moveDeltaH = HERO.moveDeltaV = 0;
    if (HERO.on)
        HeroCheckFloors(1, 6, 0, 0);
}

void PlaceEndingCompanions() {
    // The companions stand 32 pixels to either side of the hero's centre: with a rectangle from
    // 300 to 340 the centre is 320, giving 288 in the first room and 352 in the second.
    const short h = short((HERO.rect.left + HERO.rect.right) / 2);
    const short v = short((HERO.rect.top + HERO.rect.bottom) / 2);
    if (IsLevel("The End"_p)) {
        PlaceTavrin(short(h - 32), v);
    } else if (IsLevel("The End 2"_p)) {
        PlaceTavrin(short(h + 32), v);
        PlaceMorgrathArmor();
    }
}

void StartRoomLoop() {
    // A fireplace sound that is still loaded but no longer in slot 0 means the channel may be
    // playing the wrong loop, so it is stopped before the slot's own sound starts. An empty slot
    // starts nothing.
    if (fireplaceSND.data && loopSND[0] != &fireplaceSND)
        StopLoopChannel(loopCHAN[0]);
    if (loopSND[0])
        StartLoopSound(loopSND[0], loopCHAN[0], 320);
}

uint8_t AnimDelayOf(PieceSet* set, uint16_t local) {
    return uint8_t(set->animDelay[local]);
}

// Turns a global piece number into an index within the set. With basePiece 256 and 100 pieces, 300
// gives 44 and 356 is refused; on refusal the output is left as it was.
bool LocalOf(const PieceSet* set, uint16_t global, uint16_t* local) {
    if (global < set->basePiece || global - set->basePiece >= set->numPieces)
        return false;
    *local = uint16_t(global - set->basePiece);
    return true;
}

// Two tables work together: mainLEVEL.animTable holds the piece now shown in place of g, and the
// set's own table holds the piece that follows each one, with 0 for a piece that does not animate.
// The lookup therefore goes from g to the shown piece and from there to its successor.
void AnimateSetPieces(PieceSet* set) {
    for (int16_t p = 0; p < set->numPieces; ++p) {
        if (uint32_t(p) >= set->animTable.Size() || set->animTable[uint32_t(p)] == 0)
            continue;
        // The delay counts the idle ticks before a change, so a delay of 2 keeps a frame for three
        // ticks. It is stored as char but read as unsigned, which keeps values above 127 positive.
        if (uint8_t(set->curAnimDelay[uint32_t(p)]) > 0) {
            set->curAnimDelay[uint32_t(p)] = char(uint8_t(set->curAnimDelay[uint32_t(p)]) - 1);
            continue;
        }
        const uint16_t g = uint16_t(set->basePiece + p);
        uint16_t shown = 0, next = 0;
        if (!LocalOf(set, mainLEVEL.animTable[g], &shown))
            continue;
        const uint16_t nextGlobal = set->animTable[shown];
        if (!LocalOf(set, nextGlobal, &next))
            continue;
        mainLEVEL.animTable[g] = nextGlobal;
        set->curAnimDelay[uint32_t(p)] = char(AnimDelayOf(set, next));
    }
}

} // namespace

void ResetLevel(uint8_t fade, uint8_t rebuild) {
    if (fade) {
        FadeOut_GH(1);
        StartTicks();
        WaitTicks(kFadeWaitTicks);
        ClearSprites(1);
    }
    // Alternate music gives way to the room's own choice unless mgLoaded is set. The name is
    // emptied first so that SetLevelMusic finds no old main track name.
    if (altMUSIC.Playing() && !mgLoaded) {
        mainMUSIC.fileName[0] = 0;
        SetLevelMusic();
    }
    ResetHero();
    oldMazePict = Rect{0, 0, 0, 0};
    ResetAirborne();
    jumpPuzzleREVEAL = 0;
    NewSwitchCombo();
    levelEXTRA.fireLevel = 0;
    for (uint32_t i = 0; i < levelEXTRA.switchReady.Size(); ++i)
        levelEXTRA.switchReady[i] = 1;
    // Only the position and the countdown restart; the order, spacing and count filled in by the
    // placement are kept.
    laserTIMER.countdown = laserTIMER.delay;
    laserTIMER.current = 0;
    // Doors are closed by writing pieces because the revert below does nothing when fade is 0 or
    // the room is a maze or labyrinth.
    CloseDoors();
    if (inMAZE) {
        RestoreStamps();
        ActivateGiantTree();
    }
    RevertRoomPieces(fade);
    orbShineNow = 0;
    ResetObjects();
    ActivateLevelSprites();
    if (rebuild)
        BuildLevelObjects(&mainLEVEL, &levelEXTRA);
    UnbuildLevelObjects(&mainLEVEL, &levelEXTRA);
    PlaceObjects();
    ActivateViewSprites(1);
    // The hero is settled before the companions are placed, since their positions are taken from
    // his rectangle.
    SettleHero();
    PlaceEndingCompanions();
    waterEdgesFIX = 1;
    SetupGameView();
    DrawGameView();
    if (vultCount != 0 && !inMAZE)
        PlaySound_GH3(&birdSND[0], NextChan(), &HERO.rect, 255, 60, 0, 0);
    if (HERO.action == kSlideFrameSet)
        PlayLevelSound_GH3(&whoaSND[1], heroCHAN, &HERO.rect, 255, 60, 0, 0);
    // One random bit, 0 or 1. This draw follows the two in NewSwitchCombo, so moving either call
    // changes which values they get.
    levelEXTRA.itemChoice = uint8_t(SubRandom() & 1);
    levelEXTRA.trapSet = 0;
    StartRoomLoop();
    CheckHeroStats();
}

// Piece 2949 marks the top left of an open door. With rows of 40 and a door at cell 100, the
// closed door's six pieces go to 141, 142, 181, 182, 221 and 222; piece numbers grow by 256 for
// each row down.
void CloseDoors() {
    const int64_t row = pieceROW;
    for (int64_t c = mainLEVEL.NumPieces() - 1; c >= 0; --c) {
        if (mainLEVEL.GetPiece(kObjectLayer, long(c)) != 2949)
            continue;
        SetIfInRoom(kDoorLayer, c + row + 1, 3142);
        SetIfInRoom(kDoorLayer, c + row + 2, 3143);
        SetIfInRoom(kDoorLayer, c + 2 * row + 1, 3398);
        SetIfInRoom(kDoorLayer, c + 2 * row + 2, 3399);
        SetIfInRoom(kDoorLayer, c + 3 * row + 1, 3654);
        SetIfInRoom(kDoorLayer, c + 3 * row + 2, 3655);
        // The cleared cells include c itself, so the 2949 is gone and a second call leaves this
        // door alone.
        for (int64_t open :
             {c, c + 1, c + row, c + row + 1, c + 2 * row, c + 2 * row + 1, c + 3 * row + 1})
            SetIfInRoom(kObjectLayer, open, 0);
        SetIfInRoom(kMarkerLayer, c + row + 1, 2886);
    }
}

// The marker stays in place, so this can be repeated. The upper piece goes one row above the
// marker and is skipped when the marker is in the top row.
void ResetObjects() {
    for (int64_t c = mainLEVEL.NumPieces() - 1; c >= 0; --c) {
        if (mainLEVEL.GetPiece(kMarkerLayer, long(c)) != 3589)
            continue;
        SetIfInRoom(kObjectLayer, c - pieceROW, 2709);
        SetIfInRoom(kObjectLayer, c, 2965);
    }
}

// The table lists the two values left over after the first, in both orders, so all six
// permutations can occur. A first value of 1 with bit 0 gives the order 1, 2, 0.
void NewSwitchCombo() {
    static constexpr int8_t kRest[3][2][2] = {
        {{2, 1}, {1, 2}}, // first 0: low bit 0, low bit 1
        {{2, 0}, {0, 2}},
        {{0, 1}, {1, 0}},
    };
    const uint32_t first = SubRandom() % 3;
    levelEXTRA.comboMatch[0] = char(first);
    levelEXTRA.comboStep = 0;
    levelEXTRA.comboSolved = 0;
    const uint32_t bit = SubRandom() & 1;
    levelEXTRA.comboMatch[1] = char(kRest[first][bit][0]);
    levelEXTRA.comboMatch[2] = char(kRest[first][bit][1]);
}

// A slot is switched off even when it has no marker cell (-1); only the write to the marker layer
// is skipped then.
void ReplaceStamps() {
    for (int m = kMutants - 1; m >= 0; --m) {
        SpriteGH& mutant = _MUTANT[m];
        if (!mutant.on)
            continue;
        mutant.on = 0;
        if (mutant.markerCell != -1 && InRoom(mutant.markerCell))
            mainLEVEL.SetPiece(kMarkerLayer, mutant.markerCell, uint16_t(mutant.markerPiece));
    }
    for (int g = kGenerators - 1; g >= 0; --g) {
        Generator& gen = _GENER[g];
        if (!gen.active)
            continue;
        gen.active = 0;
        if (gen.markerCell != -1 && InRoom(gen.markerCell))
            mainLEVEL.SetPiece(kMarkerLayer, gen.markerCell, uint16_t(gen.markerPiece));
    }
}

// A switch piece, 8352 to 8357, fires when a stamp from 1802 to 1809 lies on its own cell or,
// failing that, one row above. The cell passed on is the stamp's, not always the switch's. Start
// switches follow, with the index of each set flag among the first eight used as the action
// number.
void AutoSwitchActions() {
    for (long c = 0; c < mainLEVEL.NumPieces(); ++c) {
        const uint16_t piece = mainLEVEL.GetPiece(kObjectLayer, c);
        if (piece < 8352 || piece > 8357)
            continue;
        auto isStamp = [](uint16_t p) { return p >= 1802 && p <= 1809; };
        if (isStamp(mainLEVEL.GetPiece(kMarkerLayer, c)))
            DoSwitchPiece(uint16_t(c), 0);
        else if (InRoom(c - pieceROW) && isStamp(mainLEVEL.GetPiece(kMarkerLayer, c - pieceROW)))
            DoSwitchPiece(uint16_t(c - pieceROW), 0);
    }
    for (uint32_t i = 0; i < 8 && i < levelEXTRA.startSwitch.Size(); ++i)
        if (levelEXTRA.startSwitch[i])
            DoSwitchAction(int8_t(i), -1, 0);
}

void AnimateLevelPieces() {
    // Null slots in the set list are skipped. Sets do not affect each other, because LocalOf keeps
    // a piece's frames within its own set.
    for (uint32_t s = 0; s < mainLEVEL.pset.Size(); ++s)
        if (PieceSet* set = mainLEVEL.pset[s])
            AnimateSetPieces(set);
}
