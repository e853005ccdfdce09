/*
 * Moves the hero by one logic tick. MoveHero copies his speeds into two remainders, spends them in
 * steps of at most 8 pixels, and tests swings, walls, floors and hazards between the steps, so
 * fast motion cannot jump over a thin obstacle. The horizontal loop runs first, then the wall
 * sweeps, the vertical loop and the room bounds; a contact cancels travel by zeroing a remainder
 * passed by reference. AdjustHero then applies what the ground does to him: gravity, trips, lifts,
 * plates, belts and checkpoints. The state is in the global HERO, and helpers such as CheckLifts
 * also leave their result in globals, so the order of the calls matters.
 */
#include "game/hero/GH3_MoveHero.h"

#include <initializer_list>

#include "engine/graphics/QN_RectUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/hero/GH3_FlyingPack.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/hero/GH3_HeroItems.h"
#include "game/hero/GH3_HeroLand.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroProbes.h"
#include "game/hero/GH3_HeroState.h"
#include "game/hero/GH3_Ropes.h"
#include "game/hero/GH3_SideExits.h"
#include "game/mechanisms/GH3_Switches.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_PackTumble.h"
#include "game/objects/GH3_Splashes.h"
#include "game/objects/GH3_Swings.h"
#include "game/objects/GH3_Weapons.h"
#include "game/world/GH3_Belts.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_Lifts.h"
#include "game/world/GH3_MaskProbes.h"
#include "game/world/GH3_Stamps.h"

extern Level mainLEVEL;

namespace {

using namespace FrameId;

// Pixel codes from this value up count as solid ground in the floor tests below; PackEdgeHits
// instead compares for exactly this code.
constexpr uint8_t kFloor = 140;
constexpr uint8_t kLowCeiling = 4;
constexpr int32_t kJumpGravityLimit = 12;
constexpr int32_t kBumpGravity = 8;
constexpr int32_t kBumpGravityLimit = 48;
// A value of HERO.mode. While it is set, JumpGravity and LosingTheFloor leave the hero alone.
constexpr int16_t kCatapultBowl = 330;
constexpr int16_t kPlate = 0xa18;
constexpr int16_t kPressedPlate = 0xa19;
constexpr int16_t kCheckpoint = 0xc0f;
constexpr int8_t kBeltPush = 3;
constexpr uint8_t kNote = 60;

int32_t Sign(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Half-open test: the left and top edges belong to the rectangle, the right and bottom edges do
// not.
bool Holds(const Rect& r, short h, short v) {
    return h >= r.left && h < r.right && v >= r.top && v < r.bottom;
}

// Rectangles that merely share an edge do not meet, because the comparisons are strict.
bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Running sets rideSprite when it finds a lift under him and clears it once none is there, so this
// answers for the last such check, not for the present position.
bool OnLift() {
    return HERO.rideSprite != nullptr;
}

uint8_t StairCode(short h, short v) {
    return StairPixel(h, v);
}

uint8_t MarkerMask(short h, short v) {
    return mainLEVEL.GetMaskPixel8(h, v, 8, 0);
}

int32_t PieceAt(char layer, short h, short v) {
    return mainLEVEL.GetPiece(layer, mainLEVEL.GetPieceNumber(h, v));
}

// ---- Catches and contacts during motion ----------------------------------------------------

constexpr uint8_t kWater = 6;
constexpr uint8_t kSwamp = 40;
constexpr uint8_t kBarHazard = 255;
constexpr uint8_t kPackHazard = 3;
// Kept in HERO.ropeSlot while he hangs from the chandelier, where a rope would store its index.
constexpr uint8_t kChandelierSlot = 100;
constexpr uint8_t kNoRope = 255;
constexpr int kPackPart = 2;
constexpr int kLegsPart = 3;
constexpr int16_t kChandelier = 1;
constexpr int16_t kBonesFloor = 416;
constexpr int32_t kFullScale = 0x10000;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

void Ough() {
    PlaySound_GH3(&oughSND, heroCHAN, &HERO.drawRect, 255, kNote, -1, -1);
}

// The rectangle of the given size centred on (h, v).
Rect Around(short h, short v, short width, short height) {
    // Sizes 20 by 20 around (100, 50) give left 90, top 40, right 110, bottom 60. Rect takes its
    // sides in the order top, left, bottom, right.
    const short left = short(h - width / 2);
    const short top = short(v - height / 2);
    return Rect{top, left, short(top + height), short(left + width)};
}

// The catching area of the hands: 20 by 20, moved 4 pixels forward from align point 2. Landing
// from a long jump moves the top down 8 and the bottom down 20, so hands at v 100 reach from 98 to
// 130, and the box also grows 8 pixels forward. CatchRope and CatchChandelier read the result, so
// this must run before them.
void BuildHandRect() {
    const Point hands = GetAlignPoint(&HERO, 2);
    Rect r = Around(short(hands.h + 4 * HERO.facing), hands.v, 20, 20);
    if (HERO.action == landFRAME && HERO.longJump) {
        r.top = short(r.top + 8);
        r.bottom = short(r.bottom + 20);
        if (HERO.facing == 1)
            r.right = short(r.right + 8);
        else
            r.left = short(r.left - 8);
    }
    HERO.handRect = r;
}

Rect Grip(const FreeSprite& swing) {
    const Point end = swing.quad.alignPoints[1];
    return Around(end.h, end.v, 8, 8);
}

// Clears both speeds so that the jump does not go on while he hangs. The callers align him to the
// swing afterwards, once the swing frame is set.
void StartSwinging(FreeSprite* swing, uint8_t slot) {
    SetHeroFrameSet(swingFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    HERO.ridePlatform = swing;
    HERO.ropeSlot = slot;
    HERO.vSpeed = HERO.hSpeed = 0;
}

// Tries the ropes from the highest index down and takes the first that fits. The rope already
// named by ropeSlot is skipped, and swingJump rules out all of them.
bool CatchRope() {
    for (int8_t n = kRopes - 1; n >= 0; --n) {
        FreeSprite& rope = _ROPE[n];
        if (!rope.active || HERO.ropeSlot == uint8_t(n) || HERO.swingJump)
            continue;
        if (!Meets(Grip(rope), HERO.handRect))
            continue;
        Ough();
        StartSwinging(&rope, uint8_t(n));
        AlignHeroToSwing(&rope);
        const short v = short(rope.anchorV);
        // A switch piece is looked for 12 pixels left of the rope's anchor, and on the right only
        // if the left one did nothing.
        if (!DoSwitchPiece(uint16_t(mainLEVEL.GetPieceNumber(short(rope.anchorH - 12), v)), 0))
            DoSwitchPiece(uint16_t(mainLEVEL.GetPieceNumber(short(rope.anchorH + 12), v)), 0);
        return true;
    }
    return false;
}

bool CatchChandelier() {
    if (!CHAND.active || CHAND.frameSet != kChandelier || CHAND.launchState != 0 ||
        HERO.swingJump || !Meets(Grip(CHAND), HERO.handRect))
        return false;
    Ough();
    PlaySound_GH3(&chandelierSND[0], NextChan(), &HERO.drawRect, 255, kNote, -1, -1);
    // The push depends on the kind of jump, so it is read before StartSwinging puts him into the
    // swing frames. A running jump to the right gives -7, to the left 7; other catches give 4 in
    // place of 7.
    CHAND.turnSpeed = float((HERO.action == runjumpFRAME ? -7 : -4) * HERO.facing);
    StartSwinging(&CHAND, kChandelierSlot);
    CHAND.swingDir = HERO.facing;
    AlignHeroToSwing(&CHAND);
    return true;
}

// A jumping hero's hands meet a swinging rope's end or the chandelier's.
bool HeroCatchSwing() {
    if (HERO.action == midairFRAME)
        return false;
    BuildHandRect();
    const bool rope = CatchRope();
    // The chandelier is called first in the expression so that it is tried even after a rope was
    // caught. If both are in reach, its slot and platform replace the rope's.
    return CatchChandelier() || rope;
}

bool IsBar(uint16_t piece) {
    return (piece >= 0x814 && piece <= 0x819) || (piece >= 0xa14 && piece <= 0xa16) ||
           piece == 0x119;
}

// A bar 40 px above the feet (56 after a rope climb) is grabbed.
void HeroGrabBar() {
    const short cx = CentreH(HERO.rect);
    const short above = HERO.prevAction == ropeclimbFRAME ? 56 : 40;
    const int32_t cell = RoomCell(cx, short(HERO.rect.bottom - above));
    if (cell < 0 || !IsBar(mainLEVEL.GetPiece(4, cell)))
        return;
    const Rect r = mainLEVEL.GetPieceRect(cell);
    Ough();
    SetHeroFrameSet(hangbarFRAME, 0, HeroAnchorH::centre, HeroAnchorV::middle);
    // He hangs with his centre 24 pixels below the middle of the bar's piece: a piece from 96 to
    // 128 gives v 136.
    CentreHeroOn(HERO, cx, short(r.top + (r.bottom - r.top) / 2 + 24));
    HERO.animDir = 1;
    HERO.flipH = 0;
    HERO.vSpeed = HERO.hSpeed = 0;
    SetPartFrameSet(kLegsPart, legshangFRAME, 0);
    // The parts list may be shorter than the legs' index, so its size is tested before the legs
    // are aligned.
    if (HERO.parts.Size() > uint32_t(kLegsPart))
        AlignPart(&HERO.parts[kLegsPart], 3, &HERO, 3);
    AdjustHeroToBar();
}

// Tells which half of a two-cell haystack was hit, from the pieces on layers 4 and 3. HayFromAbove
// then extends the area by 32 pixels over the other half.
bool IsHayLeft(uint16_t p4, uint16_t p3) {
    return p4 == 0xd8d || p4 == 0xe8d || p3 == 0xd91 || p3 == 0xe91;
}

bool IsLowHay(uint16_t p4, uint16_t p3) {
    return p4 == 0xe8d || p4 == 0xe8e || p3 == 0xe91 || p3 == 0xe92;
}

bool IsHay(uint16_t p4, uint16_t p3) {
    return p4 == 0xd8d || p4 == 0xd8e || p4 == 0xe8d || p4 == 0xe8e || p3 == 0xd91 || p3 == 0xd92 ||
           p3 == 0xe91 || p3 == 0xe92;
}

void Widen(Rect& r, short d) {
    r.left = short(r.left - d);
    r.right = short(r.right + d);
}

// Setting landState here makes HayFromAbove return early from now on, so one fall makes one
// splash. The clip is the hay's area, which cuts off the drawing of a hero inside it.
void SinkIntoHay(const Rect& cellRect, const Rect& clip) {
    DoSplash(hayFRAME, CentreH(HERO.rect), short(CentreV(cellRect) + 12), 0, 0, 1, kFullScale);
    HERO.landState = 1;
    HERO.hitDelay = -1;
    HERO.dizzy = 0;
    HERO.stunned = 0;
    HERO.animCount = 0;
    HERO.SetClip(&clip);
}

// Falling into a haystack from above: the hero is drawn inside the hay.
void HayFromAbove() {
    // A jump counts as falling only at a downward speed above 4, so a hero who rises past the hay
    // is not caught.
    const bool falling =
        In(HERO.action, {fallFRAME, fallforwFRAME, fallbackFRAME, flyingFRAME, landFRAME}) ||
        (HERO.action == jumpFRAME && HERO.vSpeed > 4);
    if (HERO.rect.bottom >= mainLEVEL.levelRect.bottom || HERO.landState || !falling)
        return;
    const int32_t cell = RoomCell(CentreH(HERO.rect), short(HERO.rect.bottom - 16));
    // Outside the room both pieces become 0xFFFF, which no hay test matches.
    const uint16_t p4 = cell < 0 ? 0xFFFF : mainLEVEL.GetPiece(4, cell);
    const uint16_t p3 = cell < 0 ? 0xFFFF : mainLEVEL.GetPiece(3, cell);
    if (!IsHay(p4, p3))
        return;
    const Rect cellRect = mainLEVEL.GetPieceRect(cell);
    Rect hay = cellRect;
    // For a left half from 64 to 96 the area becomes 64 to 128, and the two widenings by 4 and 16
    // make it 44 to 148. The hero must fit between these sides or he is not caught.
    if (IsHayLeft(p4, p3))
        hay.right = short(hay.right + 32);
    else
        hay.left = short(hay.left - 32);
    hay.top = short(hay.top - 64);
    Widen(hay, 4);
    if (IsLowHay(p4, p3))
        hay.bottom = short(hay.bottom - 32);
    // Flying into hay ends the flight pose and caps both speeds at 8. This comes before the width
    // test, so it also applies to a hero who then does not fit the hay.
    if (HERO.action == flyingFRAME) {
        HERO.hSpeed = Clamp(HERO.hSpeed, -8, 8);
        HERO.vSpeed = Clamp(HERO.vSpeed, -8, 8);
        SetHeroFrameSet(fallforwFRAME, 2, HeroAnchorH::centre, HeroAnchorV::bottom);
    }
    Widen(hay, 16);
    if (HERO.rect.left < hay.left || HERO.rect.right > hay.right)
        return;
    SinkIntoHay(cellRect, hay);
}

// Lands in the catapult's bowl while moving down; the catapult takes over.
bool CatapultBowl() {
    if (!CATAPULT.active || !In(HERO.action, {jumpFRAME, runjumpFRAME, fallFRAME, landFRAME}))
        return false;
    const Point end = CATAPULT.quad.alignPoints[1];
    const Rect bowl = Around(end.h, end.v, 4, 8);
    // He must overlap the bowl, have his feet less than 8 pixels below its bottom, and have moved
    // down since the start of the tick, judged by his centre against oldRect. A hero jumping up
    // through the bowl is thus ignored.
    if (!Meets(bowl, HERO.rect) || HERO.rect.bottom >= bowl.bottom + 8 ||
        CentreV(HERO.rect) <= CentreV(HERO.oldRect))
        return false;
    HERO.mode = kCatapultBowl;
    inputsLOCK = 1;
    HeroLand(6);
    CentreHeroOn(HERO, short(CentreH(bowl) - 2), short(CentreV(bowl) - 16));
    // Set again after the landing calls so that it holds on return; without it JumpGravity and
    // LosingTheFloor would act on him in the bowl.
    HERO.mode = kCatapultBowl;
    CATAPULT.launchState = 1;
    CATAPULT.stateA = 6;
    cataBOWL.active = 1;
    AlignCatapultBowl();
    return true;
}

// Falls into water or swamp: drawn cut off at the water line, drowned.
void Water() {
    const short cx = CentreH(HERO.rect);
    const short bottom = HERO.rect.bottom;
    // The sunk flag set below makes this happen once; later calls return here.
    if (HERO.sunk || bottom >= mainLEVEL.levelRect.bottom)
        return;
    const int32_t cell = RoomCell(cx, bottom);
    const uint8_t code = WallPixel(cx, bottom);
    if (cell < 0 || (code != kWater && code != kSwamp) || !HERO.on ||
        In(HERO.action, {climbFRAME, endclimbFRAME}))
        return;
    Rect clip = mainLEVEL.levelRect;
    // The clip ends 4 pixels below the top of the cell at his feet, so what sinks below that line
    // is not drawn.
    clip.bottom = short(mainLEVEL.GetPieceRect(cell).top + 4);
    HERO.clip = clip;
    const bool bones = HERO.action == bonesFRAME;
    DoSplash(splashFRAME, cx, clip.bottom, code == kSwamp ? 1 : 0, bones ? 5 : 0, 1, kFullScale);
    // A flying hero needs his pack shut down first: loop sound, pack part and engine. He keeps a
    // third of his horizontal speed, so 12 becomes 4.
    if (HERO.flying) {
        StopLoopChannel(heroLoopCHAN);
        HeroFall_Chopper();
        HERO.hSpeed /= 3;
        if (HERO.parts.Size() > uint32_t(kPackPart))
            HERO.parts[kPackPart].on = 0;
        CHOP.engineOn = 0;
    } else if (!In(HERO.action,
                   {fallFRAME, fallforwFRAME, fallbackFRAME, bonesFRAME, chopfallFRAME})) {
        HeroFall(0, 0);
    }
    if (bones) {
        // Bones are placed with their bottom at exactly 416, whatever the height they fell from,
        // and sink on at speed 1.
        OffsetSprite(HERO, 0, short(kBonesFloor - HERO.rect.bottom));
        HERO.vSpeed = 1;
    }
    HERO.alive = 0;
    HERO.ropeSlot = kNoRope;
    HERO.sunk = 1;
    HeroDeath();
    // With helpSYST active he counts as alive again after HeroDeath has run, while sunk stays set.
    if (helpSYST.active)
        HERO.alive = 1;
}

void Trees() {
    if (!HERO.alive || !TreesPixel(CentreH(HERO.rect), HERO.rect.bottom))
        return;
    // Saved before HeroKill, so that freeCHOP gets a quarter of the speed he arrived with: 20
    // gives 5.
    const int32_t speed = HERO.hSpeed;
    HeroKill(0);
    freeCHOP.speedH = int16_t(speed / 4);
}

// A falling hero's contacts: hay, the catapult's bowl, water, trees. True
// when the catapult caught him (the vertical loop ends).
bool HeroFallContacts() {
    // The order matters: a catch by the catapult returns before the water and tree tests, so those
    // cannot kill a hero already in the bowl.
    HayFromAbove();
    if (CatapultBowl())
        return true;
    Water();
    Trees();
    return false;
}

// Tests the left end, the middle and the right end of the pack at height v. The caller must have
// checked that the pack part exists.
bool PackEdgeHits(short v) {
    const Rect& pack = HERO.parts[kPackPart].rect;
    for (short h : {pack.left, CentreH(pack), pack.right}) {
        const uint8_t code = WallPixel(h, v);
        if (code == kFloor || code == kBarHazard || code == kPackHazard)
            return true;
    }
    return false;
}

// The pack's top or bottom edge on a ceiling or floor breaks the propeller.
void CheckPackHazards() {
    if (CHOP.broken || HERO.parts.Size() <= uint32_t(kPackPart))
        return;
    if (PackEdgeHits(HERO.parts[kPackPart].rect.top)) {
        // The speed points away from what was hit: down from a ceiling, up from a floor. The
        // broken flag is read again before each further test, so a propeller that has just broken
        // is not tested again.
        HERO.vSpeed = 8;
        HeroBreakChopper();
    }
    if (!CHOP.broken && PackEdgeHits(HERO.parts[kPackPart].rect.bottom)) {
        HERO.vSpeed = -8;
        HeroBreakChopper();
    }
    if (!CHOP.broken)
        CheckChopperHazard();
}

void CrashFallingPack() {
    CrashChopper(CentreH(HERO.rect), CentreV(HERO.rect));
}

// ---- The horizontal loop -----------------------------------------------------------------

bool HitsLowCeiling() {
    // Four points are tested, 4 pixels to either side of his centre, at the top of his head and 8
    // pixels below it.
    const short cx = CentreH(HERO.rect);
    const short top = HERO.rect.top;
    for (short v : {top, short(top + 8)})
        for (short h : {short(cx - 4), short(cx + 4)})
            if (WallPixel(h, v) == kLowCeiling)
                return true;
    return false;
}

void PushUnderLowCeiling(int32_t& remainderV) {
    if (!In(HERO.action, {jumpFRAME, runjumpFRAME}) || !HitsLowCeiling())
        return;
    // Moves him down a pixel at a time until his head is free. The pass limit ends the loop even
    // if the ceiling goes on.
    for (int32_t pass = 0; pass < RoomPassesV() && HitsLowCeiling(); ++pass)
        OffsetSprite(HERO, 0, 1);
    HeroHitHead(1, -15);
    if (heroFILE.armor[0]) {
        StatusArmor(0, 1, 1);
        HERO.nextAction = standFRAME;
    }
    // The rest of this tick's vertical travel is dropped; otherwise VerticalLoop would carry him
    // back up into the ceiling.
    remainderV = 0;
}

bool NoFloor(short h, short v) {
    return FloorPixel_Hero(h, v) == 0;
}

// OverEdge reads realRect as well as rect, so GuardLedge shifts both together while it pulls him
// back.
void ShiftReal(short dh) {
    HERO.realRect.left = short(HERO.realRect.left + dh);
    HERO.realRect.right = short(HERO.realRect.right + dh);
}

// Needs a rideSprite, which GuardLedge ensures by asking OnLift first. Both corners are probed 4
// pixels in, and the right edge is exclusive: a rect from 100 to 140 is tested at 104 and 135. A
// corner off the lift stops him and moves him inward until it is back on.
void GuardLiftEdges() {
    const SpriteGH* lift = static_cast<const SpriteGH*>(HERO.rideSprite.get());
    if (!lift->isPlatform)
        return;
    if (!CheckLifts(short(HERO.rect.left + 4), HERO.rect.bottom)) {
        HeroStopWall(-1, 1);
        for (int32_t pass = 0;
             pass < RoomPassesH() && !CheckLifts(short(HERO.rect.left + 4), HERO.rect.bottom);
             ++pass)
            OffsetSprite(HERO, 1, 0);
    }
    if (!CheckLifts(short(HERO.rect.right - 5), HERO.rect.bottom)) {
        HeroStopWall(-1, 1);
        for (int32_t pass = 0;
             pass < RoomPassesH() && !CheckLifts(short(HERO.rect.right - 5), HERO.rect.bottom);
             ++pass)
            OffsetSprite(HERO, -1, 0);
    }
}

// True if the corner on the given side has no floor under it, or if realRect's corner is inside
// solid ground 4 pixels above the feet. Side -1 is left and 1 is right.
bool OverEdge(short inset, int8_t side) {
    const Rect& r = HERO.rect;
    const Rect& real = HERO.realRect;
    const short h = side < 0 ? short(r.left + inset) : short(r.right - inset - 1);
    const short realH = side < 0 ? short(real.left + inset) : short(real.right - inset - 1);
    return NoFloor(h, r.bottom) || FloorPixel_Hero(realH, short(real.bottom - 4)) >= kFloor;
}

// A crawling, ducking or armed hero stops at an edge instead of stepping off.
void GuardLedge() {
    const bool narrowed = HERO.action == swingmstarFRAME;
    const int16_t width = int16_t(HERO.rect.right - HERO.rect.left);
    // The star swing is tested with a body 24 pixels wide instead of its frame's full width, and
    // the old width is put back at the end.
    if (narrowed)
        ResizeSpan(HERO.rect.left, HERO.rect.right, 24, HERO.facing);
    if (OnLift()) {
        GuardLiftEdges();
    } else {
        const Rect& real = HERO.realRect;
        const short rcx = CentreH(real);
        const bool ground =
            !NoFloor(short(rcx - 4), real.bottom) || !NoFloor(short(rcx + 4), real.bottom);
        const bool belt = CheckBelts(short(rcx - 4), short(real.bottom + 4)) != 0 ||
                          CheckBelts(short(rcx + 4), short(real.bottom + 4)) != 0;
        const bool crawling = HERO.action == crawlFRAME;
        // The guard works only while the middle of realRect stands on ground and not on a belt, so
        // it neither holds a falling hero nor stops a belt from carrying him over its end.
        if (ground && !belt) {
            for (int8_t side : {int8_t(-1), int8_t(1)}) {
                if (!OverEdge(4, side))
                    continue;
                // A crawling hero is stopped only at the edge he faces, but he is pulled back from
                // either one.
                if (!crawling || HERO.facing == side)
                    HeroStopWall(-1, 1);
                // The pull-back probes one pixel further in than the test that starts it. With
                // floor from 100 on and no higher ground, a left edge at 90 ends at 95; the test
                // at 4 pixels still finds the gap there and stops him again on the next step.
                for (int32_t pass = 0; pass < RoomPassesH() && OverEdge(5, side); ++pass) {
                    OffsetSprite(HERO, int16_t(-side), 0);
                    ShiftReal(short(-side));
                }
            }
        }
    }
    if (narrowed)
        ResizeSpan(HERO.rect.left, HERO.rect.right, width, HERO.facing);
}

// Rows 1 and 2 look for stairs going down: nothing at foot level just inside the edge, but a stair
// or marker code 8 to 10 pixels lower. Code 2 belongs to the left side and code 1 to the right. A
// rect from 100 to 140 is probed at 106 and 133.
bool StairRow1() {
    const Rect& r = HERO.rect;
    const short h = short(r.left + 6);
    return WallPixel(h, r.bottom) == 0 &&
           (StairCode(h, short(r.bottom + 10)) == 2 || MarkerMask(h, short(r.bottom + 8)) == 2);
}
bool StairRow2() {
    const Rect& r = HERO.rect;
    const short h = short(r.right - 7);
    return WallPixel(h, r.bottom) == 0 &&
           (StairCode(h, short(r.bottom + 10)) == 1 || MarkerMask(h, short(r.bottom + 8)) == 1);
}
// Rows 3 and 4 test the first pixel outside the rect at foot level, which must be empty, and a
// stair code just inside, 4 pixels above the feet.
bool StairRow3() {
    const Rect& r = HERO.rect;
    return WallPixel(short(r.left - 1), r.bottom) == 0 &&
           (WallPixel(short(r.left + 2), short(r.bottom - 4)) == 2 ||
            MarkerMask(short(r.left + 2), short(r.bottom - 4)) == 2);
}
bool StairRow4() {
    const Rect& r = HERO.rect;
    return WallPixel(r.right, r.bottom) == 0 &&
           (WallPixel(short(r.right - 3), short(r.bottom - 4)) == 1 ||
            MarkerMask(short(r.right - 3), short(r.bottom - 4)) == 1);
}
// The Free tests repeat the first condition of the matching StairRow. GuardStairEdges pushes him
// back while it holds, that is, until something lies under the probed point again.
bool Free1() {
    return WallPixel(short(HERO.rect.left + 6), HERO.rect.bottom) == 0;
}
bool Free2() {
    return WallPixel(short(HERO.rect.right - 7), HERO.rect.bottom) == 0;
}
bool Free3() {
    return WallPixel(short(HERO.rect.left - 1), HERO.rect.bottom) == 0;
}
bool Free4() {
    return WallPixel(HERO.rect.right, HERO.rect.bottom) == 0;
}

// A standing or running hero stops at the top edge of stairs he faces.
void GuardStairEdges() {
    const struct {
        int8_t facing;
        bool (*blocked)();
        bool (*free)();
    } rows[] = {{-1, StairRow1, Free1},
                {1, StairRow2, Free2},
                {-1, StairRow3, Free3},
                {1, StairRow4, Free4}};
    // Two rows exist for each facing and are tried in order; the second sees the position that the
    // first may have changed.
    for (const auto& row : rows) {
        if (HERO.facing != row.facing || !row.blocked())
            continue;
        HeroStopWall(-1, 0);
        for (int32_t pass = 0; pass < RoomPassesH() && row.free(); ++pass)
            OffsetSprite(HERO, int16_t(-row.facing), 0);
    }
}

// Crawling and ducking are guarded with or without a weapon; the other cases need one in slot 0.
// Without a weapon a walking hero may step off the edge.
bool GuardsLedge() {
    using namespace FrameId;
    if (In(HERO.action, {crawlFRAME, duckFRAME}))
        return true;
    if (!HERO.HasWeapon(0))
        return false;
    return In(HERO.action, {sidestepFRAME, swingmstarFRAME, turnbackFRAME}) ||
           heroFILE.info.weaponSwing;
}

void HorizontalLoop(int32_t& remainderH, int32_t& remainderV) {
    bool firstPass = true;
    // The first pass runs even at zero speed, so a hero who stands still is also tested against
    // low ceilings, edges, stairs and swings.
    for (int32_t pass = 0; (remainderH != 0 || firstPass) && pass < RoomPassesH(); ++pass) {
        PushUnderLowCeiling(remainderV);
        const int32_t step = StepToward(remainderH);
        OffsetSprite_GH(HERO, int16_t(step), 0);
        remainderH -= step;
        if (GuardsLedge())
            GuardLedge();
        if (In(HERO.action, {standFRAME, runFRAME, weapstandFRAME, weaprunFRAME}))
            GuardStairEdges();
        const bool catches = In(HERO.action, {jumpFRAME, runjumpFRAME}) ||
                             (HERO.action == landFRAME && HERO.longJump);
        if (catches && HeroCatchSwing()) {
            // Both remainders are dropped, since the travel left over from the jump would pull him
            // off the swing he has just caught.
            remainderH = remainderV = 0;
            return;
        }
        firstPass = false;
    }
}

// ---- The wall sweeps -----------------------------------------------------------------------

// Sweeps from one speed step behind the tick's start to where the hero is,
// testing the wall on one side after every step.
void Sweep(int8_t side, bool forced, int32_t& remainderH, bool& hitWall) {
    const short edge = side < 0 ? HERO.rect.left : HERO.rect.right;
    const short startEdge = side < 0 ? HERO.oldRect.left : HERO.oldRect.right;
    // With speed 10 and an edge moved from 100 to 110, d is 20: he is set back to 90 and goes 8, 8
    // and 4 forward again. If no wall is found he ends where he began; a hit leaves him at the
    // wall.
    int32_t d = HERO.hSpeed + edge - startEdge;
    const bool moving = side < 0 ? d < 0 : d > 0;
    if (!moving && !forced)
        return;
    OffsetSprite_GH(HERO, int16_t(-d), 0);
    for (int32_t pass = 0; (d != 0 || forced) && pass < RoomPassesH(); ++pass) {
        const int32_t step = StepToward(d);
        OffsetSprite_GH(HERO, int16_t(step), 0);
        d -= step;
        if (HeroCheckWalls(side)) {
            remainderH = 0;
            hitWall = true;
            return;
        }
        // Forcing buys a single test for a hero without travel to this side; after that only the
        // distance left keeps the loop going.
        forced = false;
    }
}

void WallSweeps(int32_t& remainderH, bool& hitWall) {
    if (In(HERO.action, {enterdoorFRAME, ropeclimbFRAME, ropegrabFRAME}))
        return;
    // A falling hero or one on a lift is tested on both sides even without horizontal travel. The
    // right sweep starts from where the left one leaves him.
    const bool forced = HERO.action == fallFRAME || OnLift();
    Sweep(-1, forced, remainderH, hitWall);
    Sweep(1, forced, remainderH, hitWall);
}

// ---- Vertical motion and bounds ------------------------------------------------------------

void BumpGravity() {
    const bool hitWall = HERO.action == hitwallFRAME;
    if (!hitWall && !(HERO.action == hitheadFRAME && HERO.frameIndex >= 1))
        return;
    // The timer first holds gravity off. After that the speed grows by 8 a tick up to 48, which
    // takes six ticks from rest; against a wall it grows only in frame 0.
    if (HERO.timer != 0)
        --HERO.timer;
    else if (HERO.vSpeed < kBumpGravityLimit && (!hitWall || HERO.frameIndex == 0))
        HERO.vSpeed += kBumpGravity;
    if (hitWall && HeroCheckFloors(1, 6, 0, 0)) {
        HeroAdjustFloors(6);
        HERO.timer = 0;
    }
    // A bump that drops him more than 35 pixels below fallStart turns into a real fall.
    if (HERO.rect.bottom - HERO.fallStart > 35)
        HeroFall(1, 0);
}

void VerticalLoop(int32_t remainderV, bool hitWall) {
    // A pack that hovers with no vertical travel still gets one pass, so that its edges are tested
    // against floors and ceilings. That pass returns before the landing and contact tests.
    bool forced = remainderV == 0 && HERO.flying;
    if (CheckLanding(hitWall ? 1 : 0) || HERO.action == ropeclimbFRAME)
        return;
    for (int32_t pass = 0; (remainderV != 0 || forced) && pass < RoomPassesV(); ++pass) {
        const int32_t step = StepToward(remainderV);
        OffsetSprite_GH(HERO, 0, int16_t(step));
        remainderV -= step;
        if (HERO.flying)
            CheckPackHazards();
        // A falling pack that reaches solid ground crashes, and the zeroed remainder makes this
        // the last pass.
        if (HERO.action == chopfallFRAME && !HERO.sunk &&
            WallPixel(CentreH(HERO.rect), HERO.rect.bottom) >= kFloor) {
            CrashFallingPack();
            remainderV = 0;
        }
        if (forced)
            return;
        if (!levelEXTRA.heroCarried && CheckLanding(hitWall ? 1 : 0))
            return;
        if (HeroFallContacts())
            return;
    }
}

void ContainInRoom() {
    // The containing is done on a copy and the difference goes through OffsetSprite, so he is
    // moved as a sprite instead of having his rect overwritten.
    const Rect before = HERO.rect;
    Rect r = HERO.rect;
    ContainRect(&r, &mainLEVEL.levelRect);
    const short dh = short(r.left - before.left);
    const short dv = short(r.top - before.top);
    OffsetSprite(HERO, dh, dv);
}

// Beyond the edge at an open exit only a hero who can still take it stays
// out there: a jump that lands (or ends in a fall) past the edge would
// otherwise leave him standing outside the room, unseen, where no exit
// test reaches him.
bool MayStandBeyondEdge() {
    return HeroCanLeaveBySide() && HeroCheckExitPiece();
}

void RoomBounds() {
    const Rect& room = mainLEVEL.levelRect;
    const bool inWarp = Meets(HERO.rect, warpRectLEFT) || Meets(HERO.rect, warpRectRIGHT);
    // A small overshoot is allowed: in a room from 0 to 640 a left edge at -1 or a right edge at
    // 642 passes, while -2 or 643 is stopped. Sliding and the warp areas are exempt.
    if (HERO.action != slideFRAME && !inWarp &&
        (HERO.rect.left + 1 < room.left || HERO.rect.right - 2 > room.right) &&
        !MayStandBeyondEdge()) {
        const int16_t x = HERO.facing < 0 ? room.left : (HERO.facing > 0 ? room.right : -1);
        HeroStopWall(x, 1);
        if (!HERO.sunk) {
            ContainInRoom();
            // The move delta has to be worked out again, because the containing has just changed
            // his position.
            CalculateMoveDelta(HERO);
        }
        if (In(HERO.action, {standFRAME, weapstandFRAME}))
            HeroStand();
        else if (HERO.action == duckFRAME && HERO.frameIndex == 2)
            HeroDuck();
    }
    // Only a flying hero is held at the top of the room; a jump may rise above it.
    if (HERO.rect.top < room.top && HERO.flying) {
        ContainInRoom();
        HERO.moveV = 0;
        HERO.vSpeed = 0;
    }
}

// ---- The adjustment ------------------------------------------------------------------------

void JumpGravity() {
    const bool landing = HERO.action == landFRAME && HERO.nextAction == standFRAME;
    if (!In(HERO.action, {jumpFRAME, runjumpFRAME, fallFRAME}) && !landing)
        return;
    if (HERO.mode == kCatapultBowl)
        return;
    // The limit is tested before the gain, so the speed can pass it: a jump at 11 goes to 16 and
    // then gains no more.
    if (HERO.vSpeed < kJumpGravityLimit) {
        if (HERO.action == jumpFRAME)
            HERO.vSpeed += 5;
        else if (HERO.action == runjumpFRAME)
            HERO.vSpeed += 3;
    }
    // A landing about to end in standing is dropped into a fall if no floor is under him any more.
    if (landing && HERO.animCount == 0 && !HeroCheckFloors(1, 6, 0, 0))
        HeroFall(1, 0);
}

bool HenchmanAt(short h, short v) {
    // The loop counts with the global henchNum, so a hit leaves the index of the henchman found
    // there, and a miss leaves -1.
    for (henchNum = kHenchmen - 1; henchNum >= 0; --henchNum)
        if (_HENCH[henchNum].on && Holds(_HENCH[henchNum].rect, h, v))
            return true;
    return false;
}

void Running() {
    if (!In(HERO.action, {runFRAME, weaprunFRAME, sidestepFRAME}))
        return;
    const short cx = CentreH(HERO.rect);
    const short bottom = HERO.rect.bottom;
    const short fx = short(cx + 8 * HERO.facing);
    // Something solid 4 pixels above his feet but free at 14 is low enough to stumble over; a
    // higher obstacle is not a trip. Sidestepping, he trips only over a henchman. He is raised 8
    // pixels first.
    if (!OnLift() && FloorPixel_Hero(fx, short(bottom - 4)) >= kFloor &&
        FloorPixel_Hero(fx, short(bottom - 14)) < kFloor) {
        const bool henchman = HenchmanAt(short(cx + 16 * HERO.facing), short(bottom - 4));
        if (HERO.action != sidestepFRAME || henchman) {
            OffsetSprite_GH(HERO, 0, -8);
            HeroTrip();
            if (henchman)
                HERO.hSpeed += 3 * HERO.facing;
        }
    }
    // A step down also trips him: no floor level with his feet 8 pixels ahead, but ground 12
    // pixels lower that is not stairs.
    if (FloorPixel_Hero(fx, HERO.rect.bottom) < kFloor &&
        FloorPixel_Hero(fx, short(HERO.rect.bottom + 12)) >= kFloor &&
        StairPixel(fx, short(HERO.rect.bottom + 12)) == 0 && !OnLift())
        HeroTrip();
    if (CheckLifts(CentreH(HERO.rect), HERO.rect.bottom)) {
        // CheckLifts reports the lift it found through the global liftNum, so nothing may change
        // that between the two lines. He is then raised pixel by pixel until his lowest row is out
        // of the lift.
        SpriteGH& lift = _LIFT[liftNum];
        for (int32_t pass = 0; pass < RoomPassesV() && Holds(lift.realRect, CentreH(HERO.rect),
                                                             short(HERO.rect.bottom - 1));
             ++pass)
            OffsetSprite(HERO, 0, -1);
        HERO.rideSprite = &lift;
    } else if (OnLift()) {
        HERO.rideSprite = nullptr;
        // Having left the lift, he is settled on a nearby floor, if there is one.
        if (HeroCheckFloors(1, 6, 0, 0))
            HeroAdjustFloors(6);
    }
}

void PressurePlate() {
    if (PlateSwitchBusy() ||
        !In(HERO.action, {standFRAME, runFRAME, crawlFRAME, weapstandFRAME, weaprunFRAME, landFRAME,
                          choplandFRAME, mstarStand, sidestepFRAME}))
        return;
    const int32_t cell = mainLEVEL.GetPieceNumber(CentreH(HERO.rect), short(HERO.rect.bottom - 16));
    if (mainLEVEL.GetPiece(4, cell) != kPlate)
        return;
    Rect r = mainLEVEL.GetPieceRect(cell);
    PlayLevelSound_GH3(&plateSND[0], NextChan(), &r, 255, kNote, -1, -1);
    // Swapping the piece for the pressed one keeps the next tick from finding the plate here and
    // starting the switch again.
    SetUpdatePiece(4, cell, kPressedPlate);
    StartPlateSwitch(cell);
}

// An unarmed hero over one of these two rope codes keeps standing, provided there is wall 4 pixels
// below his feet, 8 pixels to either side. LosingTheFloor would otherwise drop him through the
// gap.
bool KeepsStandingOnRopeEnd() {
    const short cx = CentreH(HERO.rect);
    const short bottom = HERO.rect.bottom;
    const uint8_t rope = RopePixel(cx, bottom);
    return !HERO.HasWeapon(0) && (rope == 41 || rope == 10) &&
           WallPixel(short(cx - 8), short(bottom + 4)) != 0 &&
           WallPixel(short(cx + 8), short(bottom + 4)) != 0;
}

void LosingTheFloor() {
    short probe = CentreH(HERO.rect);
    if (HERO.action == jumpFRAME)
        probe = short(probe - 5 * HERO.facing);
    // In these states the stored footH is probed instead of the rect's centre; Belts keeps it in
    // step when a belt moves him.
    if (HERO.dizzy || HERO.action == shakeFRAME)
        probe = HERO.footH;
    const bool standing =
        In(HERO.action, {standFRAME, runFRAME, weapstandFRAME, weaprunFRAME, mstarStand,
                         sidestepFRAME, duckFRAME, crawlFRAME, dturnforwFRAME, dturnbackFRAME,
                         shielduseFRAME, dizzyFRAME, shakeFRAME, getupFRAME});
    if (!HERO.alive || HERO.mode == kCatapultBowl || !standing ||
        FloorPixel_Hero(probe, HERO.rect.bottom) >= kFloor)
        return;
    if (KeepsStandingOnRopeEnd())
        return;
    // A missing floor alone is not enough to fall, since a lift may be carrying him.
    if (!CheckLifts(probe, HERO.rect.bottom))
        HeroMidAir(0);
}

void PackSlowDown() {
    if (!In(HERO.action, {chopflyFRAME, chopturnFRAME, chopleanFRAME}))
        return;
    // Brings a speed 3 nearer to zero without passing it: 7 becomes 4, then 1, then 0. It applies
    // to an axis whose move value is zero.
    auto slow = [](int32_t& v) { v = v > 0 ? (v > 3 ? v - 3 : 0) : (v < -3 ? v + 3 : 0); };
    if (!HERO.moveH)
        slow(HERO.hSpeed);
    if (!HERO.moveV)
        slow(HERO.vSpeed);
}

// Kind 1 pieces lie in the range that Belts pushes to the left, kind 2 pieces in the range it
// pushes to the right; 0 is anything else.
int BeltEndKind(int32_t piece) {
    for (int32_t p : {0x978, 0x97b, 0x97e, 0x981})
        if (piece == p)
            return 1;
    for (int32_t p : {0xa7a, 0xa7d, 0xa80, 0xa83})
        if (piece == p)
            return 2;
    return 0;
}

// The belt does not move him while he pulls a chain, or while he turns back in order to climb or
// pull one.
bool BeltActs() {
    if (HERO.action == turnbackFRAME &&
        (HERO.nextAction == climbFRAME || HERO.nextAction == pullchainFRAME))
        return false;
    return HERO.action != pullchainFRAME;
}

bool AtBeltEnd(int8_t s) {
    const short cx = CentreH(HERO.rect);
    const short v = short(HERO.rect.bottom + 4);
    // A lying hero is probed 12 pixels further along in the belt's direction.
    const short o = In(HERO.action, {fallforwFRAME, fallbackFRAME}) ? short(12 * s) : short(0);
    const int kl = BeltEndKind(PieceAt(6, short(cx + o - 8), v));
    const int kr = BeltEndKind(PieceAt(6, short(cx + o + 8), v));
    // The probe on the trailing side must be on the end piece for the direction of travel, and the
    // other probe on something else. Moving right, that is kind 2 on the left probe.
    if (kl == kr || !((kl == 2 && s > 0) || (kr == 1 && s < 0)))
        return false;
    const bool wall = WallPixel(short(cx + 8 * s + o), v) >= kFloor;
    // Solid ground ahead stops the roll-off, unless the leading probe finds the end piece of a
    // belt running the other way.
    const bool keeps = s < 0 ? kl == 2 : kr == 1;
    return !wall || keeps;
}

void RollOffBelt(int8_t s) {
    const int32_t cell = mainLEVEL.GetPieceNumber(CentreH(HERO.rect), short(HERO.rect.bottom + 4));
    const Rect r = mainLEVEL.GetPieceRect(cell);
    HERO.facing = s;
    if (s == -1)
        HERO.flipH = 1;
    HERO.fallStart = HERO.rect.bottom;
    SetHeroFrameSet(rolloffFRAME, 0, HeroAnchorH::back, HeroAnchorV::top);
    const Rect before = HERO.rect;
    // The target is 15 pixels past the middle of the belt piece, so a piece from 64 to 96 gives 95
    // when he rolls right. The result is written into HERO.rect, so the old rect is put back first
    // and the difference is then applied through OffsetSprite.
    if (const Frame* frame = CurrentFrame(HERO))
        CenterRectToFrame(&HERO.rect, short(CentreH(r) + 15 * s),
                          short(r.top + (r.bottom - r.top) / 2 - 13), *frame);
    const Rect after = HERO.rect;
    HERO.rect = before;
    OffsetSprite(HERO, short(after.left - before.left), short(after.top - before.top));
    HERO.rect = after;
    // Cleared here because Belts still adds conveyorH after this returns; the push would otherwise
    // shift him off the spot just chosen.
    HERO.conveyorH = 0;
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.animDir = 1;
}

void Belts() {
    const int32_t piece = PieceAt(6, CentreH(HERO.rect), HERO.rect.bottom);
    const bool onBelt = (piece >= 0x978 && piece <= 0x983) || (piece >= 0xa78 && piece <= 0xa83);
    const bool acts = BeltActs();
    const bool airborne = In(HERO.action, {jumpFRAME, runjumpFRAME});
    if (!onBelt) {
        // A jumping hero keeps the push of the belt he left, so it carries him on through the air.
        // A dead one off the belt keeps it too, except in frame 1.
        if (!airborne && (HERO.alive || HERO.frameIndex == 1))
            HERO.conveyorH = 0;
    } else if (acts && !airborne && !In(HERO.action, {rolloffFRAME, shockFRAME, burnFRAME}) &&
               !(HERO.action == bonesFRAME && HERO.frameIndex != 7)) {
        // Pieces up to 0x983 push left by 3 pixels a tick, those of the higher range push right by
        // 3.
        HERO.conveyorH = piece <= 0x983 ? int8_t(-kBeltPush) : kBeltPush;
    }
    const int8_t s = int8_t(Sign(HERO.conveyorH));
    const bool knockedDown =
        In(HERO.action, {fallforwFRAME, fallbackFRAME}) && HERO.frameIndex >= 3;
    if (s != 0 && (!HERO.alive || knockedDown) &&
        !In(HERO.action, {fallFRAME, bonesFRAME, shockFRAME, shieldturnFRAME, shielduseFRAME}) &&
        AtBeltEnd(s))
        RollOffBelt(s);
    if (!acts)
        HERO.conveyorH = 0;
    OffsetSprite_GH(HERO, HERO.conveyorH, 0);
    HERO.footH = short(HERO.footH + HERO.conveyorH);
}

void MoveRestartTo(int32_t cell) {
    heroFILE.checkpointCell = cell;
    const Rect placed = mainLEVEL.GetPieceRect(cell);
    Rect r = placed;
    CheckOffsetStamp(cell, -1, &r);
    const Rect stamped = r;
    bool found = false;
    for (int32_t pass = 0; pass < RoomPassesV(); ++pass) {
        if (r.bottom > mainLEVEL.levelRect.bottom)
            break;
        // The restart rect is lowered a pixel at a time until ground lies under its middle. If it
        // passes the bottom of the room first, the position from the stamp is used unchanged.
        if (WallPixel(CentreH(r), r.bottom) >= kFloor) {
            found = true;
            break;
        }
        r.top = short(r.top + 1);
        r.bottom = short(r.bottom + 1);
    }
    heroSTART.rect = found ? r : stamped;
    heroSTART.action = standFRAME;
    heroSTART.on = 1;
    heroSTART.SetDrawRect();
    const short viewCentre = short(viewRECT.left + (viewRECT.right - viewRECT.left) / 2);
    heroSTART.facing = CentreH(heroSTART.oldRect) > viewCentre ? -1 : 1;
    heroSTART.flipH = heroSTART.facing == -1 ? 1 : 0;
}

void Checkpoints() {
    const short cx = CentreH(HERO.rect);
    const short bottom = HERO.rect.bottom;
    // Nine points 32 pixels apart are tested, from 32 pixels left to 32 right of his centre and
    // from 56 pixels above his feet to 8 below. Points outside the room are skipped before the
    // piece lookup.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const short h = short(cx - 32 + 32 * i);
            const short v = short(bottom - 56 + 32 * j);
            const Rect& room = mainLEVEL.levelRect;
            if (h < room.left || h >= room.right || v < room.top || v >= room.bottom)
                continue;
            const int32_t cell = mainLEVEL.GetPieceNumber(h, v);
            // The present checkpoint is left out, so that standing near it does not set up the
            // restart again every tick.
            if (mainLEVEL.GetPiece(8, cell) == kCheckpoint && cell != heroFILE.checkpointCell)
                MoveRestartTo(cell);
        }
}

} // namespace

// The next step toward a remainder: 20 is spent as 8, 8 and 4, and -20 likewise to the left or up.
// Zero gives zero, so the loops that force a pass make it without moving. The caller subtracts the
// step.
int32_t StepToward(int32_t remainder) {
    if (remainder >= -8 && remainder <= 8)
        return remainder;
    return remainder > 0 ? 8 : -8;
}

void MoveHero() {
    // A hero turned to stone is moved as a stoned enemy, and none of his own motion runs.
    if (HERO.colorTable == stoneTABLE) {
        if (HERO.on)
            MoveEnemy_Stoned(&HERO, 0x10000);
        return;
    }
    // The remainders are copies, so a contact can end this tick's travel without changing the
    // speed kept for the next one.
    int32_t remainderH = HERO.hSpeed;
    int32_t remainderV = HERO.vSpeed + ChopSinkOffset();
    bool hitWall = false;
    if (!levelEXTRA.heroCarried) {
        HorizontalLoop(remainderH, remainderV);
        WallSweeps(remainderH, hitWall);
    }
    // The horizontal part may have switched him off; the rest must not run then.
    if (!HERO.on)
        return;
    BumpGravity();
    VerticalLoop(remainderV, hitWall);
    RoomBounds();
    AdjustHero();
    // realRect is set after the last correction of his position, before the side exits are
    // checked.
    SetHeroReal();
    CheckSideExit();
    if (In(HERO.action, {jumpFRAME, runjumpFRAME}) && !HERO.longJump)
        HeroGrabBar();
}

void AdjustHero() {
    // The ground line the eyes and buckets read: his bottom, held at the
    // take-off height while he jumps or swings.
    if (!In(HERO.action, {runjumpFRAME, jumpFRAME, swingFRAME}))
        HERO.posV = HERO.rect.bottom;
    // This stands before the heroCarried test, so a carried hero with his shield up is checked for
    // a floor too.
    if (In(HERO.action, {shielduseFRAME, shieldturnFRAME}) && !HeroCheckFloors(0, 6, 0, 0))
        HeroMidAir(0);
    if (levelEXTRA.heroCarried)
        return;
    JumpGravity();
    // Running comes before LosingTheFloor because it settles his height on a lift or floor, and
    // the loss test probes exactly at his bottom edge.
    Running();
    PressurePlate();
    HeroCheckGraveDirt(1);
    LosingTheFloor();
    PackSlowDown();
    Belts();
    Checkpoints();
    if (HERO.flying)
        PackCheckpoints();
}
