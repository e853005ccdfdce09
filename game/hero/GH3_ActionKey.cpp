/*
 * Turns the action control into at most one started action for the hero. HeroActions_ walks a
 * fixed list of tests and stops at the first match; a hero with a weapon gets the rack, the block
 * and the drop, one without gets the pickups, doors and other objects. A typical test reads a room
 * piece or sprite near him, requires his rectangle to fit a window around it, then sets his frame
 * set, re-centres him and leaves the follow-up in HERO.nextAction. The shared actionLatch flag
 * then holds off further starts until the control is released.
 */
#include "game/hero/GH3_ActionKey.h"

#include <cstdint>

#include "engine/app/QN_Keys.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "game/enemies/GH3_Crows.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/enemies/GH3_Vultures.h"
#include "game/hero/GH3_ActionKeyObjects.h"
#include "game/hero/GH3_ActionStations.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_HeroWeapons.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_FloorFit.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

constexpr int16_t kCommandKey = 0x30;
constexpr int kActionSlot = 4;
constexpr char kItemLayer = 4;
constexpr int16_t kMorningStar = 262;
constexpr int16_t kWhip = 316;
constexpr int16_t kCleaver = 326;
constexpr int16_t kSword = 328;
constexpr int16_t kCrossbow = 334;
constexpr int16_t kTrophy = 341;
constexpr int16_t kArmor = 275;
constexpr int8_t kBlockLesson = 19;

// cc is filled in even for a cell outside the room, so piece has to match before cc is used.
struct Probe {
    int32_t cell;
    int32_t piece; // -1 for a cell outside the room
    short cc;      // the cell's horizontal centre
};

// The range check comes before GetPiece because a point beyond the room can give a cell without a
// piece. The -1 used instead equals no uint16_t piece in the tables, so such a probe fails to
// match.
Probe At(char layer, short h, short v) {
    Probe p;
    p.cell = mainLEVEL.GetPieceNumber(h, v);
    const bool inRoom = p.cell >= 0 && p.cell < mainLEVEL.NumPieces();
    p.piece = inRoom ? int32_t(mainLEVEL.GetPiece(layer, p.cell)) : -1;
    p.cc = placement::CentreH(mainLEVEL.GetPieceRect(p.cell));
    return p;
}

// a < hero left and hero right < z.
bool Window(int32_t a, int32_t z) {
    // The whole rectangle must fit, not just its centre, and both bounds are strict. Between 68
    // and 132, a hero 40 pixels wide passes with his left side from 69 to 91.
    return a < HERO.rect.left && HERO.rect.right < z;
}

short C() {
    return short(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2);
}

bool ActionDown() {
    // The uint8_t step keeps a stored key code within 0 to 255, so it cannot be mistaken for the
    // -1 given when the key list is too short for this slot.
    const int16_t key = uint32_t(kActionSlot) < heroFILE.keyNums.Size()
                            ? int16_t(uint8_t(heroFILE.keyNums[kActionSlot]))
                            : int16_t(-1);
    const bool keyDown = PlayerKey(key) != 0;
    return heroINPUT.action != 0 || keyDown;
}

void Latch() {
    heroINPUT.actionLatch = 1;
}

// ---- Row 1: the weapon in hand onto a free rack -----------------------------------------------

struct RackProbe {
    short dh;
    uint16_t pieces[2];
    short a, z; // the window around cc
    short o;
};
// In each entry o is both the negative of dh and the middle of a and z, so the window is centred
// where the probe would hit the cell's centre. With dh -8 and cc 100 the window runs from 76 to
// 140; its middle is 108, and 108 - 8 is 100 again.
constexpr RackProbe kRacks[] = {
    {0, {0x61a, 0x61c}, -32, 32, 0},
    {-8, {0x51a, 0x51a}, -24, 40, 8},
    {8, {0x51b, 0x51b}, -40, 24, -8},
};

// The weapon in hand is left out because its own rectangle may overlap the rack and would make a
// free one count as taken.
bool RackTaken(int32_t cell, const Weapon* held) {
    const Rect r = mainLEVEL.GetPieceRect(cell);
    for (int slot = kWeapons - 1; slot >= 0; --slot) {
        const Weapon& w = _WEAP[slot];
        if (w.on && &w != held && Overlaps(w.rect, r))
            return true;
    }
    return false;
}

bool HangWeapon(Weapon* w) {
    if (!w || !In(HERO.action, {weapstandFRAME, weaprunFRAME, standFRAME, runFRAME}))
        return false;
    for (const RackProbe& rack : kRacks) {
        const Probe p = At(kItemLayer, short(C() + rack.dh), short(HERO.rect.bottom - 8));
        const bool found = (p.piece == rack.pieces[0] || p.piece == rack.pieces[1]) &&
                           Window(p.cc + rack.a, p.cc + rack.z);
        if (!found)
            continue;
        // A taken rack ends the search without trying the other offsets; false lets the caller go
        // on to its next test.
        if (RackTaken(p.cell, w))
            return false;
        // The frame set has to change before CenterHeroOn, which sizes the rectangle from the
        // frame then shown. animDir -1 from frame 2 runs these poses in the opposite direction to
        // taking a weapon.
        SetHeroFrameSet(getweapFRAME, 2, HeroAnchorH::back);
        HERO.animDir = -1;
        CenterHeroOn(short(p.cc + rack.o - HERO.facing));
        HERO.nextAction = getweapFRAME;
        HERO.hSpeed = HERO.vSpeed = 0;
        HERO.timer = 1;
        HERO.cell = p.cell;
        Latch();
        return true;
    }
    return false;
}

// ---- Rows 3 and 4: the block, the drop while ducking ------------------------------------------

void BlockLessonStep() {
    // blockDone stops a second count until it is zero again. Counts 1 and 2 only chime; the third
    // also moves the lesson to its next stage.
    if (!helpSYST.active || helpSYST.stage != kBlockLesson || helpSYST.blockDone)
        return;
    LessonChime();
    helpSYST.blockDone = 1;
    if (++helpSYST.count == 3)
        helpSYST.NextStage(GameSecs(1.0f));
}

bool Block(Weapon* w) {
    if (!w || !helpSYST.allowAction || w->action == kCrossbow)
        return false;
    // Plain standing is enough only with the sword; any other weapon needs one of the two weapon
    // stances.
    const bool state = In(HERO.action, {weapstandFRAME, weaprunFRAME}) ||
                       (HERO.action == standFRAME && HERO.HasWeapon(kSword));
    if (!state)
        return false;
    BlockLessonStep();
    HeroStand();
    AlignNextAction(&HERO, weapblockFRAME, 0, HERO.action == standFRAME ? 7 : 6, -1);
    HERO.hSpeed = 0;
    HERO.animDir = 1;
    Latch();
    return true;
}

// ---- Rows 6 and 7: item pieces and item sprites -----------------------------------------------

bool ItemPiece(const Probe& feet) {
    // Pieces 1 to 7 are the items; the lower bound also turns away an empty 0 and the -1 of a
    // probe outside the room.
    if (!helpSYST.allowPickup || feet.piece <= 0 || feet.piece >= 8 ||
        !Window(feet.cc - 24, feet.cc + 24))
        return false;
    HeroPickup();
    HERO.cell = feet.cell;
    return true;
}

bool Within(short x, const Rect& r) {
    return r.left <= x && x < r.right;
}

// HERO.mode carries the item's kind into the orbgetFRAME step. HERO.alive stays 0 and holdFlag 1
// after this returns, so whatever ends the sequence has to restore them.
void TakeByScript(ItemGH& item, const Probe& feet) {
    SetHeroFrameSet(turnbackFRAME, 0);
    CenterHeroOn(short(placement::CentreH(item.rect) + 2 * HERO.facing));
    HERO.nextAction = orbgetFRAME;
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.animDir = 1;
    HERO.timer = 1;
    HERO.cell = feet.cell;
    HERO.mode = item.action;
    item.restFlag = 1;
    HERO.alive = 0;
    HERO.holdFlag = 1;
    DisableEyes();
}

bool ItemSprite(const Probe& feet) {
    if (!helpSYST.allowPickup)
        return false;
    // While he is low the probe moves 4 pixels toward his facing. Centre 100 facing right gives x
    // 104, and an item is hit if it spans 98 or 110.
    const bool low = In(HERO.action, {duckFRAME, crawlFRAME});
    const short x = low ? short(C() + 4 * HERO.facing) : C();
    const short v = short(HERO.rect.bottom - 8);
    // itemNum is shared, not local: it stays at the item found, or at -1 after a miss.
    for (itemNum = kItems - 1; itemNum >= 0; --itemNum) {
        ItemGH& item = _ITEM[itemNum];
        if (!item.on || !(Within(short(x - 6), item.rect) || Within(short(x + 6), item.rect)) ||
            !(item.rect.top <= v && v < item.rect.bottom))
            continue;
        // A trophy in the Laboratory takes neither branch below, yet it still sets HERO.index and
        // ends the tests for this tick.
        const bool scripted =
            item.action == kArmor || (item.action == kTrophy && !IsLevel("Laboratory"_p));
        if (scripted)
            TakeByScript(item, feet);
        else if (item.action != kTrophy)
            HeroPickup();
        HERO.index = itemNum;
        return true;
    }
    return false;
}

// ---- Rows 14 and 15: the morning star on the wall --------------------------------------------

struct StarRow {
    short o;
    short oNear; // the offset toward a henchman on the hero's line
    uint16_t pieces[2];
    int8_t towardFacing; // the alignment's facing term: +2 or -2 x facing
    int8_t faces;
};
// The window's middle is cc - o, the centre from which the probe hits cc. For the first row with
// cc 200 and o 12 it runs from 156 to 220 around 188, and the hero is set 2 pixels off 188
// depending on his facing.
constexpr StarRow kStarRows[] = {
    {12, -6, {0x16c8, 0x16cb}, 2, 1},
    {-12, 6, {0x16c9, 0x16cc}, -2, -1},
};

bool MorningStarOnWall(const StarRow& row) {
    Rect hench = {0, 0, 0, 0};
    const bool found = CheckHenchmanPosition(&hench) != 0;
    const short henchC = placement::CentreH(hench);
    const short realC = placement::CentreH(HERO.realRect);
    // A henchman on the side the row faces away from swaps the probe to that side, 6 pixels out
    // instead of 12.
    const bool near = row.faces == 1 ? found && henchC < C() : found && realC < henchC;
    const short o = near ? row.oNear : row.o;
    const Probe p = At(kItemLayer, short(C() + o), HERO.rect.top);
    if ((p.piece != row.pieces[0] && p.piece != row.pieces[1]) ||
        !Window(p.cc - o - 32, p.cc - o + 32))
        return false;
    SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
    // HERO.facing is still the old facing here; the new one is assigned further down.
    CenterHeroOn(short(p.cc - o + row.towardFacing * HERO.facing));
    int8_t facing = row.faces;
    // C() is now the centre after the move, so this comparison can come out differently from the
    // one behind near.
    if (row.faces == 1 && found && henchC < C())
        facing = -1;
    if (row.faces == -1 && found && placement::CentreH(HERO.realRect) < henchC)
        facing = 1;
    HERO.facing = facing;
    HERO.flipH = facing == -1 ? 1 : 0;
    HERO.nextAction = reachFRAME;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
    HERO.timer = 1;
    HERO.cell = p.cell;
    Latch();
    return true;
}

// ---- Row 16: a weapon lying or hanging at the hero ------------------------------------------

bool TakeWeapon() {
    if (!helpSYST.allowPickup)
        return false;
    const short realC = placement::CentreH(HERO.realRect);
    // weapNum is shared and stays at the weapon taken, or at -1 after a miss. The highest slot
    // wins when several weapons qualify.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum) {
        Weapon& w = _WEAP[weapNum];
        const short wc = placement::CentreH(w.rect);
        if (!w.on || w.MasterSprite() || w.action == kWhip || w.action == kCleaver ||
            !Overlaps(w.rect, HERO.realRect) || !(wc - 16 < realC && realC < wc + 16))
            continue;
        // A weapon lying on a floor never hangs, whatever frame it shows.
        const bool hangs = (w.frameIndex == 6 || w.frameIndex == 16 || w.restFlag == 1) &&
                           w.action != kMorningStar && !w.onFloor;
        // A weapon that does not hang is picked up at once; a hanging one needs the turn to the
        // wall first, with getweapFRAME queued behind it.
        if (!hangs) {
            SetHeroFrameSet(pickupFRAME, 0);
            OffsetSprite(HERO, short(2 * HERO.facing), 0);
            HERO.animDir = 1;
        } else {
            SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
            HERO.animDir = 1;
            CenterHeroOn(short(wc + 2 * HERO.facing));
            HERO.nextAction = getweapFRAME;
            HERO.timer = 1;
        }
        // Spin and fall are cleared before linking, so the weapon does not carry its old motion
        // into his hand.
        w.spinCount = 0;
        w.falling = 0;
        HERO.LinkWeapon(&w);
        HERO.vSpeed = HERO.hSpeed = 0;
        Latch();
        return true;
    }
    return false;
}

} // namespace

// Without a frame the rectangle stays put, so the shift and centerH both come out as 0.
void CenterHeroOn(short x) {
    const short oldC = C();
    HERO.centerH = oldC;
    const Frame* frame = HERO.GetFrame(HERO.frameIndex);
    if (frame) {
        const short v = short(HERO.rect.top + (HERO.rect.bottom - HERO.rect.top) / 2);
        CenterRectToFrame(&HERO.rect, x, v, *frame);
    }
    const short newC = C();
    // Moving from centre 100 to 108 leaves -8 here, while the parts below shift by +8. Both use
    // the measured new centre rather than x, so rounding in the rectangle is included.
    HERO.centerH = short(oldC - newC);
    const short d = short(newC - oldC);
    for (uint32_t n = 0; n < HERO.parts.Size() && n < 4; ++n) {
        Part& part = HERO.parts[n];
        if (!part.on)
            continue;
        part.rect.left = short(part.rect.left + d);
        part.rect.right = short(part.rect.right + d);
    }
}

// The facing also picks the side he will stand on, since callers centre him at the anchor minus a
// multiple of it. With the anchor at 200, the hero at 196 and floor missing only on his left, he
// faces left, and PullCord puts him at 206, on the floor side.
void FaceEdge(short x) {
    const short c = C();
    int8_t side = 0;
    const bool leftFloor = CheckFloors(&HERO, -4, 0, 1) != 0;
    const bool rightFloor = CheckFloors(&HERO, 4, 0, 1) != 0;
    if (c <= x && !leftFloor && rightFloor)
        side = -1;
    else if (c >= x && !rightFloor && leftFloor)
        side = 1;
    // With floor on both sides or on neither, the anchor alone decides; standing exactly on it
    // gives 1.
    HERO.facing = side != 0 ? side : (x < c ? int8_t(-1) : int8_t(1));
    HERO.flipH = HERO.facing == -1 ? 1 : 0;
}

void HeroActions_() {
    Weapon* w = HERO.HasWeapon(0);
    // This return comes before the release check, so the latch keeps its value while the command
    // key is down.
    if (KeyDown(kCommandKey))
        return;
    if (!ActionDown()) {
        heroINPUT.actionLatch = 0;
        return;
    }
    // The latch is set by an action that starts, not by the press. A press that matched nothing is
    // therefore tested again on later ticks while held, and can fire once he reaches an object.
    if (heroINPUT.actionLatch)
        return;
    // The rack goes before the block because both accept the weapon stances; the other way round,
    // the block would win at a free rack.
    if (HangWeapon(w) || OrbsShieldAndPack(2) || Block(w))
        return;
    // The press is used up here even when dropping is not allowed.
    if (HERO.action == weapduckFRAME && HERO.frameIndex == 1) {
        if (helpSYST.allowDrop)
            HeroDuckDropWeapon();
        Latch();
        return;
    }
    // Past this point he carries no weapon, which the pickups and object tests below rely on.
    if (!In(HERO.action, {standFRAME, runFRAME, shieldstandFRAME, duckFRAME, crawlFRAME}) || w)
        return;
    const Probe feet = At(kItemLayer, C(), short(HERO.rect.bottom - 8));
    if (ItemPiece(feet) || ItemSprite(feet))
        return;
    for (int row = 8; row <= 13; ++row)
        if (OrbsShieldAndPack(row))
            return;
    for (const StarRow& star : kStarRows)
        if (MorningStarOnWall(star))
            return;
    if (TakeWeapon() || DoorsAndLocks(17) || CordsAndSwitches(18) || DoorsAndLocks(19))
        return;
    for (int row = 20; row <= 22; ++row)
        if (CordsAndSwitches(row))
            return;
    if (SpecialObjects(23))
        return;
    for (int row = 24; row <= 27; ++row)
        if (OrbsShieldAndPack(row))
            return;
    if (CordsAndSwitches(28) || CordsAndSwitches(29) || SpecialObjects(30) || SpecialObjects(31) ||
        CordsAndSwitches(32) || SpecialObjects(33) || SpecialObjects(34))
        return;
    OrbsShieldAndPack(35);
}
