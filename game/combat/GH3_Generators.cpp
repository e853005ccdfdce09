/*
 * Counts down the active slots of _GENER and lets those whose countdown has run out make
 * something. CheckGenerators walks the slots with the global generNum, which the makers hand on as
 * the owner's index and SwitchOffOutside compares with the sprites' generator, so it must hold
 * still in between. Spawn picks the maker by kind, and the countdown is set again there. The live
 * count is read here as a limit but not changed.
 */
#include "game/combat/GH3_Generators.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_Sprites.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/enemies/GH3_Guards.h"
#include "game/enemies/GH3_Mutants.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Boulders.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Items.h"
#include "game/pests/GH3_Pests.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"

namespace {

enum : int16_t {
    kBossElixir = 18,
    kGuardDoors = 78,
    kBoulders = 79,
    kWalkingMutants = 81,
    kSlidingMutants = 85,
    kSnakes = 96,
    kRats = 109,
    kParachutes = 125,
    kBottles = 139,
    kGrubs = 151,
    kMoths = 265,
    kLogs = 270,
};

constexpr uint8_t kElixir = 2;
constexpr int16_t kLogTicks = 52;
constexpr int32_t kBoulderSpeed = 1536; // 1/256 pixel per tick
// A speedUp of 64 leaves 192/256 of the parachutes' wait, so 4 to 8 seconds become 3 to 6.
constexpr int32_t kFullSpeedUp = 256;

// As the room's data stores it: -1 is 255.
int8_t Direction(const Generator& g) {
    return int8_t(g.option);
}

// With a maxCount of 0 and nothing alive this is false. The pests' case in Spawn tests for 0
// separately and takes it as no limit.
bool BelowMaximum(const Generator& g) {
    return int(g.liveCount) < int(g.maxCount);
}

int16_t BetweenDelays(const Generator& g) {
    return int16_t(RandomRange(g.delayA, g.delayB));
}

short CentreH(const Rect& r) {
    return short(r.left + (r.right - r.left) / 2);
}

short CentreV(const Rect& r) {
    return short(r.top + (r.bottom - r.top) / 2);
}

void BossElixir(Generator& g) {
    // Re-armed before the tests, so a refused elixir is tried again after 10 seconds and not on
    // the next tick.
    g.timer = GameSecs(10.0f);
    if (!MORGRATH.on || !MORGRATH.toggle || storyMODE)
        return;
    for (itemNum = kItems - 1; itemNum >= 0; --itemNum)
        if (_ITEM[itemNum].on && Overlaps(_ITEM[itemNum].rect, g.area))
            return;
    if (!NewItem(kBossElixir, g.h, short(g.v - 4), 0))
        return;
    // Relies on NewItem leaving the new slot in itemNum. The item is asked for as kind 18 and goes
    // on as kind 2.
    ItemGH& elixir = _ITEM[itemNum];
    elixir.kind = kElixir;
    effects::SetRGB(elixir.tint, 0, 0, 0);
    elixir.fadeLevel = 0;
    elixir.restFlag = 1;
}

void GuardDoor(Generator& g) {
    if (BelowMaximum(g) && NewGuardDoor(g.h, g.v, generNum))
        _GDOOR[guardNum].colorTable = g.guardValue == 1 ? mgguardTABLE : nullptr;
    g.timer = int16_t(RandomRange(GameSecs(1.0f), GameSecs(3.0f)));
}

void Boulder(Generator& g) {
    if (SpriteGH* b = NewBoulder(g.h, g.v)) {
        // A boulder wholly beside the room is pushed until its edge meets the side: with room.left
        // 0 and its right at -20 it moves 20 pixels.
        const Rect& room = placement::Room().levelRect;
        if (b->rect.right < room.left)
            OffsetSprite_GH(*b, short(room.left - b->rect.right), 0);
        if (b->rect.left > room.right)
            OffsetSprite_GH(*b, short(room.right - b->rect.left), 0);
        // In 1/256 pixel, so a centre of 40 becomes 10240. Taken after the shift, or it would hold
        // the old place.
        b->fineH = int32_t(CentreH(b->rect)) * 256;
        b->fineV = int32_t(CentreV(b->rect)) * 256;
        b->driftV = 200.0f;
        b->bounceFactor = 0.65f;
        b->facing = Direction(g);
        b->hSpeed = b->facing * kBoulderSpeed;
    }
    g.timer = BetweenDelays(g);
}

void Parachute(Generator& g) {
    if (BelowMaximum(g)) {
        const int32_t width = g.area.right - g.area.left;
        // A span narrower than the parachute's 32 pixels is not a room
        // population makes; it drops at the left without a draw.
        const int32_t r = width > 32 ? int32_t(SubRandom() % uint32_t(width - 32)) : 0;
        NewMutant(short(g.area.left + 16 + r), g.v, generNum, kParachutes, 0);
    }
    const int32_t slow = kFullSpeedUp - g.speedUp;
    g.timer = int16_t(RandomRange(GameSecs(4.0f) * slow / 256, GameSecs(8.0f) * slow / 256));
    // In an airborne level the supply drops at each expired countdown, also when the maximum kept
    // a mutant back; at 0 the generator closes.
    if (levelEXTRA.airborne) {
        levelEXTRA.parachutes = uint8_t(levelEXTRA.parachutes - 1);
        if (levelEXTRA.parachutes == 0)
            g.active = 0;
    }
}

void Bottle(Generator& g) {
    // A failed draw leaves the timer at 0, so it is repeated on the next tick: odds of 60 give a
    // bottle after 60 ticks on average. Odds of 0 skip the draw.
    const uint16_t odds = uint16_t(g.bottleValue);
    if (odds != 0 && SubRandom() % odds != 0)
        return;
    NewBottle(g.h, g.v, generNum);
    g.timer = BetweenDelays(g);
}

void FloatingLog(Generator& g) {
    // Set first, so a full _LIFT waits as long as a launched log. 52 ticks of countdown and the
    // spawning tick make a period of 53.
    g.timer = kLogTicks;
    SpriteGH* log = placement::TakeSlot(_LIFT, liftNum);
    if (!log)
        return;
    const int8_t dir = Direction(g);
    log->Reset();
    placement::StartFrameSet(*log, FrameId::logfloatFRAME);
    log->facing = dir;
    // The log starts 48 pixels behind the point: for g.h 200 its centre is 152 with dir 1 and 248
    // with dir -1.
    placement::CentreOn(*log, short(g.h - 48 * dir), g.v);
    log->Activate();
    const Rect& room = placement::Room().levelRect;
    // A start outside the room is moved to overlap its side by one pixel, the right edge at
    // room.left + 1 for a log going right.
    if (!Overlaps(log->rect, room)) {
        const short w = placement::FrameWidth(*log);
        Rect& r = log->rect;
        if (dir == 1) {
            r.right = short(room.left + 1);
            r.left = short(r.right - w);
        } else {
            r.left = short(room.right - 1);
            if (dir == -1)
                r.right = short(r.left + w);
            else
                r.left = short(CentreH(r) - w / 2), r.right = short(r.left + w);
        }
        const short h = placement::FrameHeight(*log);
        r.top = short(CentreV(r) - h / 2);
        r.bottom = short(r.top + h);
    }
    log->hSpeed = dir * 2;
    log->vSpeed = 1;
    log->floatLine = g.v;
    log->isPlatform = 1;
    log->flipH = dir == -1 ? 1 : 0;
    log->clip = room;
    log->clip.bottom = short(g.v + 8);
}

void Spawn(Generator& g) {
    switch (g.kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
        NewItem(int8_t(g.kind), g.h, g.v, 0);
        g.timer = BetweenDelays(g);
        break;
    case kBossElixir:
        BossElixir(g);
        break;
    case kGuardDoors:
        GuardDoor(g);
        break;
    case kBoulders:
        Boulder(g);
        break;
    case kWalkingMutants:
    case kSlidingMutants:
        if (BelowMaximum(g))
            NewMutant(g.h, short(g.v + 5), generNum, g.kind, g.mutantMode);
        g.timer = int16_t(RandomRange(GameSecs(2.0f), GameSecs(6.0f)));
        break;
    case kSnakes:
    case kRats:
    case kGrubs:
        if (BelowMaximum(g) || g.maxCount == 0) {
            if (g.kind == kSnakes)
                NewSnake(g.h, g.v, generNum, 0);
            else if (g.kind == kRats)
                NewRat(g.h, g.v, generNum, 0, 2);
            else
                NewGrub(g.h, g.v, generNum, 0);
        }
        g.timer = BetweenDelays(g);
        break;
    case kParachutes:
        Parachute(g);
        break;
    case kBottles:
        Bottle(g);
        break;
    case kLogs:
        FloatingLog(g);
        break;
    default:
        break; // the moths' centre, or a type without a rule
    }
}

// Outside the activation area the generator goes out and its marker comes
// back; the enemies it made no longer count for it.
void SwitchOffOutside(Generator& g) {
    const Rect& area = effects::OuterActionRect();
    const bool outside =
        g.h < area.left || g.h >= area.right || g.v < area.top || g.v >= area.bottom;
    if (!outside || g.kind == kBottles || g.kind == kLogs || g.kind == kBoulders)
        return;
    g.active = 0;
    Level& room = placement::Room();
    // A generator without a marker keeps cell 0 from its reset.
    if (g.markerPiece != 0 && g.markerCell >= 0 && g.markerCell < room.NumPieces())
        room.SetPiece(placement::kMarkerLayer, long(g.markerCell), uint16_t(g.markerPiece));
    // Moths go out with their centre, while other sprites live on. They are found by their index,
    // so this comes before the loop that wipes it.
    if (g.kind == kMoths)
        for (SpriteGH& moth : _FLY)
            if (moth.on && moth.generator == generNum)
                moth.on = 0;
    // An orphan's later EnemyOff finds -1 and so leaves alone the count of whatever uses this slot
    // next.
    for (SpriteClass* s = firstSPRITE; s; s = s->next)
        if (s->on && s->generator == generNum)
            s->generator = -1;
}

} // namespace

void CheckGenerators() {
    for (generNum = kGenerators - 1; generNum >= 0; --generNum) {
        Generator& g = _GENER[generNum];
        if (!g.active)
            continue;
        // A timer of 3 reaches 0 in three ticks and spawns on the fourth.
        if (g.timer != 0)
            g.timer = int16_t(g.timer - 1);
        else
            Spawn(g);
        SwitchOffOutside(g);
    }
}
