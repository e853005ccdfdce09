// The rock throwers and brewery men: the pile beside them, the stand and
// throw poses, and the launch of what they throw.
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_Strings.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/enemies/GH3_HenchmanSteps.h"
#include "game/enemies/GH3_Henchmen.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/objects/GH3_Boulders.h"

using namespace henchmen;

namespace {

constexpr int16_t kBoulder = FrameId::boulderFRAME;
constexpr int16_t kBarrel = FrameId::barrelFRAME;
constexpr int16_t kLog = FrameId::logrollFRAME;
constexpr int16_t kDrum = FrameId::drumFRAME;
constexpr int16_t kSteelBall = FrameId::steelballFRAME;
constexpr int16_t kNoPile = -1;

struct Pile {
    uint16_t piece;
    int16_t type;
};
// The type is itself a frame set, so StartThrow can give the carried object the looks of what the
// pile holds; a piece not listed here counts as no pile.
constexpr Pile kPiles[] = {{3092, kBoulder}, {3348, kBarrel}, {1940, kBarrel}, {3094, kSteelBall},
                           {3606, kLog},     {3609, kLog},    {3604, kDrum}};

// The piles lie this far to his side, this far above his bottom.
constexpr short kPileReach = 40;
constexpr short kPileHeight = 16;
// Where a queued grab looks for the weapon: ahead of him, above his feet.
constexpr short kGrabAhead = 32;
constexpr short kGrabAbove = 8;
// The dropped object's speed (4 pixels a tick, in 1/256 pixel).
constexpr int32_t kDropSpeed = 1024;
// The carried object waits out of sight until his hands place it.
constexpr int32_t kCarriedV = -1000;

// Ticks from one wind-up to the next, as RandomRange's bounds, by skill.
struct Range {
    int32_t lo, hi;
};
// The rock thrower's bounds stay 30 ticks apart and move down from 64-94 to 30-60 as the skill
// rises.
constexpr Range kRockThrowerWait[4] = {{64, 94}, {49, 79}, {36, 66}, {30, 60}};
constexpr Range kBrewerWait[4] = {{127, 127}, {97, 97}, {77, 81}, {60, 64}};

int16_t PileType(uint16_t piece) {
    for (const Pile& p : kPiles)
        if (p.piece == piece)
            return p.type;
    return kNoPile;
}

bool OneInThree() {
    return SubRandom() % 3 == 0;
}

void AlignCarried(Henchman& h) {
    if (h.linkedSprite)
        AlignSprite(h.linkedSprite, kGrip, &h, kHand);
}

// A loose weapon without a holder whose rectangle holds the point.
Weapon* LooseWeaponAt(short x, short y) {
    // The search moves the shared weapNum: it stays on the weapon found, or ends at -1.
    for (weapNum = kWeapons - 1; weapNum >= 0; --weapNum) {
        Weapon& w = _WEAP[weapNum];
        const Rect& r = w.rect;
        if (w.on && !w.MasterSprite() && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return &w;
    }
    return nullptr;
}

// The grab takes two steps. Empty-handed in frame 0, he links a loose weapon lying ahead and moves
// on a frame; with a weapon in hand he goes into the grab pose. When nothing lies there the grab
// stays queued.
void QueuedGrab(Henchman& h) {
    if (h.HasWeapon(0)) {
        AlignNextAction(&h, FrameId::b_henchgrabFRAME, 0, kFeet, -1);
        return;
    }
    if (h.frameIndex != 0)
        return;
    // With his centre at 100, his bottom at 200 and facing -1, the point tested is (68, 192).
    if (Weapon* w = LooseWeaponAt(short(CentreH(h.rect) + kGrabAhead * h.facing),
                                  short(h.rect.bottom - kGrabAbove))) {
        AlignNextStep(&h, kFeet, int8_t(h.frameIndex + 1));
        h.LinkWeapon(w);
    }
}

void StartThrow(Henchman& h) {
    // FreeBoulder has just found a slot, so a NewBoulder that finds none is
    // a broken pool: the game stops with the report.
    SpriteGH* carried = NewBoulder(0, 0);
    if (!carried) {
        ErrorDialog("NewBoulder() couldn't find a boulder to throw!"_p, "MoveHenchmen()"_p, 0, 1);
        return;
    }
    placement::StartFrameSet(h, FrameId::henchthrowFRAME);
    Fit(h, int8_t(-h.facing));
    Shift(h, 1);
    h.animDir = 1;
    h.linkedSprite = carried;
    carried->fineV = kCarriedV;
    AlignCarried(h);
    if (h.kind == kBrewer) {
        // The pile's side goes into a copy, so his facing stays as Stand chose it. With a boulder
        // pile, or none, the object keeps the frames NewBoulder gave it.
        int8_t side = h.facing;
        int16_t type = kNoPile;
        HenchCheckThrowType(&h, &side, &type);
        if (type != kNoPile && type != kBoulder)
            placement::StartFrameSet(*carried, type);
    }
    h.animCount = 1;
}

// After a throw he arrives in frame 1 with animDir -1: one step takes him to frame 0, the next
// sets animDir to 1, and the one after that looks for a pile again.
void Stand(Henchman& h) {
    if (h.nextAction == FrameId::b_henchgrabFRAME) {
        QueuedGrab(h);
        return;
    }
    if (h.animDir == -1) {
        if (h.frameIndex > 0) {
            --h.frameIndex;
            Fit(h, 0);
            if (h.frameIndex == 0)
                h.flipH = 0;
            h.animCount = 1;
        } else {
            Fit(h, h.facing);
            h.animDir = 1;
        }
        return;
    }
    int16_t type = kNoPile;
    // HenchCheckThrowType leaves the side alone when it finds no pile, so the 0 set here is what
    // tells the test below that there is none.
    h.facing = 0;
    HenchCheckThrowType(&h, &h.facing, &type);
    if (!FreeBoulder() || h.facing == 0)
        return;
    // Frame 1 is the wind-up already begun; it goes on to the throw whatever throwDelay says,
    // since the delay was renewed when the wind-up started.
    if (h.frameIndex >= 1) {
        StartThrow(h);
        return;
    }
    if (h.throwDelay != 0)
        return;
    h.frameIndex = 1;
    Fit(h, 0);
    h.flipH = h.facing == -1 ? 1 : 0;
    const Range& wait = placement::BySkill(h.kind == kBrewer ? kBrewerWait : kRockThrowerWait);
    h.throwDelay = int16_t(RandomRange(wait.lo, wait.hi));
    h.animCount = 1;
}

// Frames 1 to 4 play with animDir 1, then frame 1 is shown once more with animDir -1, and the step
// after that lets go and returns him to the stand.
void Throw(Henchman& h) {
    if (h.animDir == 1 && h.frameIndex < 4) {
        ++h.frameIndex;
        Fit(h, 0);
        switch (h.frameIndex) {
        case 1:
            Shift(h, 5);
            PlaySound_GH3(&hthrowSND, NextChan(), &h.drawRect, 255, kNote, -1, -1);
            break;
        case 2:
            Shift(h, -5);
            break;
        case 3:
            // Until now he faced his pile; from here on he faces away from it, so a pile on his
            // left sends the throw to the right.
            h.facing = int8_t(-h.facing);
            h.flipH = 0;
            Shift(h, 5);
            break;
        default:
            h.flipH = h.facing == -1 ? 1 : 0;
            Shift(h, 8);
            break;
        }
        AlignCarried(h);
    } else if (h.animDir == 1) {
        h.animDir = -1;
        h.flipH = h.facing == -1 ? 1 : 0;
        h.frameIndex = 1;
        Fit(h, h.facing);
        Shift(h, 1);
        // The object is no longer aligned to his hand here; it is set 16 pixels ahead and, unless
        // it is a barrel, 20 down.
        if (SpriteGH* o = h.linkedSprite)
            OffsetSprite(*o, short(16 * h.facing), short(o->action == kBarrel ? 0 : 20));
    } else {
        placement::StartFrameSet(h, FrameId::henchstandFRAME, 1);
        Fit(h, h.facing);
        Shift(h, -15);
        h.animDir = -1;
        if (h.linkedSprite)
            HenchThrowBoulder(&h);
    }
    h.animCount = 1;
}

} // namespace

void HenchCheckThrowType(SpriteGH* sprite, int8_t* dir, int16_t* type) {
    *type = kNoPile;
    // The left side is tried first and wins when both have a pile. With the centre at 300 and the
    // bottom at 200 the points are (260, 184) and (340, 184).
    for (const int8_t side : {int8_t(-1), int8_t(1)}) {
        uint16_t piece = 0;
        if (ObjectPieceAt(short(CentreH(sprite->rect) + kPileReach * side),
                          short(sprite->rect.bottom - kPileHeight), &piece))
            *type = PileType(piece);
        if (*type != kNoPile) {
            *dir = side;
            return;
        }
    }
}

void HenchThrowBoulder(Henchman* henchman) {
    SpriteGH* o = henchman->linkedSprite;
    if (!o)
        return;
    const int32_t d = henchman->facing;
    const int8_t skill = placement::Skill();
    o->facing = int8_t(d);
    // Speeds are in 1/256 pixel, so this is 10 pixels a tick. It survives just for a boulder or
    // log whose draws below all miss; the other kinds replace it.
    o->hSpeed = 2560 * d;
    if (o->action == kSteelBall) {
        o->driftV = 256.0f;
        o->bounceFactor = 0.8f;
        o->vSpeed = -2048;
        o->hSpeed = 1280 * d;
        // At skill 3 about a third of the balls go at 1036, two ninths at 1536 and the rest at
        // 1280; below skill 2 the speed stays 1280.
        if (OneInThree() && skill > 1)
            o->hSpeed = 1036 * d;
        else if (OneInThree() && skill == 3)
            o->hSpeed = 1536 * d;
    } else {
        if (o->action == kBarrel || o->action == kDrum) {
            o->vSpeed = -1024;
            o->driftV = 170.0f;
            o->bounceFactor = 0.65f;
            o->hSpeed = int32_t(2611.2 * d);
            if (OneInThree() && skill > 1)
                o->hSpeed = int32_t(3123.2 * d);
            // This test stands apart from the one above, so at skill 3 it can override the fast
            // roll with a slower, flatter bounce.
            if (OneInThree() && skill == 3) {
                o->driftV = 155.0f;
                o->bounceFactor = 0.57f;
                o->hSpeed = int32_t(2355.2 * d);
            }
        } else {
            o->vSpeed = -512;
            o->driftV = 200.0f;
            o->bounceFactor = 0.65f;
            if (SubRandom() % 2 == 0) {
                o->hSpeed = 2432 * d;
            } else if (OneInThree() && skill > 1) {
                o->hSpeed = 2112 * d;
                o->bounceFactor = 0.62f;
            } else if (OneInThree() && skill == 3) {
                o->hSpeed = 2816 * d;
                o->vSpeed = -256;
                o->bounceFactor = 0.62f;
            }
        }
        // A lob takes 5 pixels a tick off the speed, for instance 2432 down to 1152, and bounces
        // higher; steel balls are exempt.
        if (henchman->lobBoulders) {
            o->hSpeed -= 1280 * d;
            o->driftV = 200.0f;
            o->bounceFactor = 0.74f;
        }
    }
    o->mode = henchman->passFloors ? 1 : 0;
    // The fine position was parked out of sight while he held the object, so it must be taken from
    // the rectangle before the object flies.
    o->fineH = CentreH(o->rect) * 256;
    o->fineV = CentreV(o->rect) * 256;
    henchman->linkedSprite = nullptr;
}

void HenchDropBoulder(Henchman* henchman) {
    SpriteGH* o = henchman->linkedSprite;
    if (!o ||
        (o->action != kBoulder && o->action != kBarrel && o->action != kDrum && o->action != kLog))
        return;
    // The launch empties his hands, which is why the object was fetched first. It also sets a full
    // throwing speed, so the slow roll has to be written after it.
    HenchThrowBoulder(henchman);
    o->hSpeed = kDropSpeed * henchman->facing;
    o->facing = henchman->facing;
}

void AnimateHenchmen_Throwing() {
    Henchman& h = Current();
    if (h.action == FrameId::henchstandFRAME)
        Stand(h);
    else if (h.action == FrameId::henchthrowFRAME)
        Throw(h);
}
