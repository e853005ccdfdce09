/*
 * Checks one row of the action key against the hero's pose, his place and the room piece near him,
 * and starts the matching action if they fit. OrbsShieldAndPack picks the row's function, which
 * looks up pieces through At or Station and measures his place with Window. A row that answers
 * false has changed nothing, since its tests come before its first write. A row that succeeds sets
 * the opening frame set, the speeds and what the later steps need, then ends through Latched. The
 * steps themselves run later, from HERO's fields.
 */
#include "game/hero/GH3_ActionStations.h"

#include <cstdint>

#include "engine/levels/QN_Level.h"
#include "game/enemies/GH3_Eyes.h"
#include "game/hero/GH3_ActionKey.h"
#include "game/hero/GH3_HeroCells.h"
#include "game/hero/GH3_HeroMath.h"
#include "game/hero/GH3_HeroState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

using namespace FrameId;

constexpr int kPackPart = 2;
constexpr int kShieldPower = 0;
constexpr int kOrbPower = 3;
constexpr int16_t kOrbRoom = 129;

// A default Probe matches no station, because the rows compare piece with positive numbers and -1
// stands for a point outside the room.
struct Probe {
    int32_t cell = -1;
    int32_t piece = -1; // -1 outside the room
    short cc = 0;       // the cell's horizontal centre
    Rect r = {0, 0, 0, 0};
};

Probe At(char layer, short h, short v) {
    Probe p;
    p.cell = RoomCell(h, v);
    // Leaving here keeps a negative cell away from the level lookups below.
    if (p.cell < 0)
        return p;
    p.piece = mainLEVEL.GetPiece(layer, p.cell);
    p.r = mainLEVEL.GetPieceRect(p.cell);
    p.cc = CentreH(p.r);
    return p;
}

short C() {
    return CentreH(HERO.rect);
}

short B() {
    return HERO.rect.bottom;
}

// a < hero left and hero right < z.
bool Window(int32_t a, int32_t z) {
    // Both ends are strict and the whole hero must fit. With a = 76 and z = 124 he passes at left
    // 77, right 123, so a window of 48 takes a hero no wider than 46.
    return a < HERO.rect.left && HERO.rect.right < z;
}

bool Latched() {
    heroINPUT.actionLatch = 1;
    return true;
}

bool OneOf(int32_t piece, std::initializer_list<int32_t> pieces) {
    for (int32_t p : pieces)
        if (p == piece)
            return true;
    return false;
}

// The station under the probe: layer 4's pieces first, then layer 3's.
bool Station(std::initializer_list<int32_t> on4, std::initializer_list<int32_t> on3, Probe* out) {
    // Both probes use the same point, 24 above his feet at his centre; just the layer differs. The
    // out probe is written on a match alone, so callers must not read it after false.
    const Probe p4 = At(4, C(), short(B() - 24));
    if (OneOf(p4.piece, on4)) {
        *out = p4;
        return true;
    }
    const Probe p3 = At(3, C(), short(B() - 24));
    if (OneOf(p3.piece, on3)) {
        *out = p3;
        return true;
    }
    return false;
}

// Row 2: standing still with the pack on a drop station, he unstraps it.
bool PackOff() {
    Probe p;
    if (HERO.action != choplandFRAME || HERO.frameIndex != 0 ||
        !Station({0xb91, 0xb94}, {0x158d, 0x1594}, &p) || !Window(p.cc - 24, p.cc + 24))
        return false;
    StopLoopChannel(heroLoopCHAN);
    if (HERO.parts.Size() > uint32_t(kPackPart))
        HERO.parts[kPackPart].on = 0;
    // Step 11 and the animDir of -1 below belong together: the set is entered late and stepped
    // downwards, where the other direction would start at step 0.
    SetHeroFrameSet(chopstrapFRAME, 11);
    CenterHeroOn(short(p.cc - HERO.facing));
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = -1;
    HERO.cell = p.cell;
    HERO.flying = 0;
    HERO.emitterPiece = int16_t(p.piece);
    return Latched();
}

// Row 13: on a take station he turns to it and takes the pack.
bool PackOn() {
    Probe p;
    if (!Station({0xb90, 0xb95}, {0x158e, 0x1593}, &p) || !Window(p.cc - 24, p.cc + 24))
        return false;
    const bool left = p.piece == 0xb90 || p.piece == 0x158e;
    // Facing is settled before the lines that place him, as CenterHeroOn below shifts by it: a
    // station centred at 100 puts him at 97 when he faces left and at 103 when he faces right.
    // flipH must change along with it, 1 for left.
    HERO.facing = left ? -1 : 1;
    HERO.flipH = left ? 1 : 0;
    SetHeroFrameSet(turnbackFRAME, 0, HeroAnchorH::back);
    CenterHeroOn(short(p.cc + 3 * HERO.facing));
    HERO.nextAction = chopgetFRAME;
    HERO.hSpeed = HERO.vSpeed = 0;
    HERO.animDir = 1;
    HERO.cell = p.cell;
    HERO.emitterPiece = int16_t(p.piece);
    return Latched();
}

bool Night() {
    const int hour = gameTIME.hour;
    const int minute = gameTIME.minute;
    // Night runs from 18:15 to 4:59. At 18:14 the minute test fails and 18 is not above 18; from
    // 19:00 the hour alone decides.
    return (hour > 17 && minute > 14) || hour > 18 || hour < 5;
}

// Row 8: the shield held up to the night sky (where lightning charges it).
bool ShieldUp() {
    if (HERO.action != shieldstandFRAME || HERO.struckFlag || !Night())
        return false;
    SetHeroFrameSet(shieldholdFRAME, 0);
    OffsetSprite(HERO, short(-2 * HERO.facing), 0);
    HERO.animDir = 1;
    HERO.shieldTicks = int8_t(GameSecs(1.6f));
    return Latched();
}

bool OrbRoom() {
    return IsLevel(kOrbRoom) || IsLevel("Library"_p);
}

// Rows 9 to 12: an orb taken from its pedestal, or the carried one placed.
bool Orb(int row) {
    const bool carried = heroFILE.powers[kOrbPower] != 0;
    const bool place = row >= 11;
    // Taking needs empty hands and a room other than the orb room; placing needs the carried orb
    // and the orb room. Both flags must therefore equal place.
    if (carried != place || OrbRoom() != place)
        return false;
    const bool left = row == 10 || row == 12;
    const Probe p = At(4, short(C() - (left ? 16 : 0)), short(B() - 8));
    bool match = false;
    switch (row) {
    case 9:
        match = OneOf(p.piece, {0x1fa0, 0x1fa3, 0x23a0}) && Window(p.r.left - 12, p.r.right + 12);
        break;
    case 10:
        match = OneOf(p.piece, {0x1fa1, 0x1fa4}) && Window(p.cc - 8, p.cc + 40);
        break;
    case 11:
        match = p.piece == 0x20a0 && Window(p.cc - 24, p.cc + 24);
        break;
    default:
        match = p.piece == 0x20a1 && Window(p.cc - 8, p.cc + 40);
        break;
    }
    if (!match)
        return false;
    SetHeroFrameSet(place ? turnforwFRAME : turnbackFRAME, 0, HeroAnchorH::back);
    // For the left-hand pedestals he stands 16 to the right of the piece's centre. With the centre
    // at 100 that is 116, the middle of the window from 92 to 140 tested above, plus 2 in the
    // direction he faces.
    CenterHeroOn(short(p.cc + (left ? 16 : 0) + 2 * HERO.facing));
    HERO.nextAction = place ? putawayFRAME : orbgetFRAME;
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.animDir = 1;
    HERO.timer = 1;
    HERO.cell = p.cell;
    if (place)
        HERO.prevAction = orbgetFRAME;
    else
        HERO.mode = 0;
    return Latched();
}

// Rows 24 to 27: the shield taken from a stand beside him or put back.
bool ShieldStand(int row) {
    const bool rightSide = row >= 26;
    const Probe p = At(4, short(C() + (rightSide ? 24 : -24)), short(B() - 16));
    const int32_t full = rightSide ? 0x20a9 : 0x20a8;
    const int32_t empty = rightSide ? 0x20a7 : 0x20a6;
    const bool take = row == 24 || row == 26;
    if (take) {
        // The spot he takes the shield from lies 16 from the stand's centre, on his side. A
        // right-hand stand at 200 gives 184, and he must fit between 156 and 212.
        const short x = short(p.cc + (rightSide ? -16 : 16));
        if (p.piece != full || !Window(x - 28, x + 28))
            return false;
        SetHeroFrameSet(turnbackFRAME, 0);
        CenterHeroOn(x);
        HERO.nextAction = shieldgetFRAME;
        HERO.animDir = 1;
    } else {
        if (p.piece != empty || HERO.action != shieldstandFRAME || (!rightSide && HERO.struckFlag))
            return false;
        SetHeroFrameSet(shieldgetFRAME, 3);
        OffsetSprite(HERO, short((rightSide ? 2 : -2) * HERO.facing), 0);
        HERO.animDir = -1;
        EnableEyes();
    }
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.cell = p.cell;
    HERO.facing = rightSide ? 1 : -1;
    HERO.flipH = rightSide ? 0 : 1;
    return Latched();
}

// Row 35: the shield power.
bool ShieldPower() {
    if (!heroFILE.powers[kShieldPower] || HERO.action != standFRAME || !helpSYST.allowShield ||
        levelEXTRA.airborne)
        return false;
    // The floor point is read before the new frame set changes his rectangle. If the floor check
    // then fails, he is centred over that earlier point again.
    const Point p = GetSpriteFloorPoint(&HERO, 6);
    SetHeroFrameSet(shieldturnFRAME, 0, HeroAnchorH::back);
    if (!CheckFloors(&HERO, 0, 0, 0))
        CenterHeroOn(p.h);
    HERO.vSpeed = HERO.hSpeed = 0;
    HERO.animDir = 1;
    HERO.alive = 0;
    HERO.shieldTicks = 0;
    StartLoopSound(&shieldSND, heroLoopCHAN, CentreH(HERO.drawRect));
    // AnimateHero watches this flag and stops the loop once his action is neither shieldturnFRAME
    // nor shielduseFRAME, so it has to be set whenever the loop is started.
    heroFILE.info.shieldLoopOn = 1;
    return Latched();
}

} // namespace

bool OrbsShieldAndPack(int row) {
    switch (row) {
    case 2:
        return PackOff();
    case 8:
        return ShieldUp();
    case 9:
    case 10:
    case 11:
    case 12:
        return Orb(row);
    case 13:
        return PackOn();
    case 24:
    case 25:
    case 26:
    case 27:
        return ShieldStand(row);
    case 35:
        return ShieldPower();
    default:
        return false;
    }
}
