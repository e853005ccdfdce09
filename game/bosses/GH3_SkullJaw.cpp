#include "game/bosses/GH3_SkullJaw.h"

#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Music.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Sparks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomSpecials.h"
#include "game/world/GH3_Stamps.h"

using namespace FrameId;

namespace {

constexpr int16_t kTrembleTicks = 33;
constexpr int8_t kMaxSink = 4;
// Measured from the start top: the sink speeds up until 60 px down, slows
// to 1 and stops past 72 px; dust falls while the jaw is less than 64 down.
constexpr short kSpeedUpBelow = 60;
constexpr short kStopPast = 72;
constexpr short kDustBelow = 64;
constexpr short kDustInset = 16;
constexpr short kDustMargin = 32;
constexpr short kBehindReach = 20;
constexpr uint16_t kPassage[2] = {17893, 17894};
constexpr char kPassageLayer = 3;

void StartOpening(Boss& jaw) {
    altMUSIC.loop = 0;
    altMUSIC.MaxVolume();
    PlayMusic(&altMUSIC, 1);
    PlaySound(&doorRumbleSND, NextChan(), 60);
    jaw.vSpeed = -1;
    jaw.timer2 = kTrembleTicks;
}

// The two passage pieces at the cell under (left + 16, top + 16) and the
// cell right of it.
void WritePassage(const Boss& jaw) {
    const int32_t cell = int32_t(
        placement::Room().GetPieceNumber(short(jaw.rect.left + 16), short(jaw.rect.top + 16)));
    SetPiece_Safe(kPassageLayer, cell, 0, 0, kPassage[0], 1);
    SetPiece_Safe(kPassageLayer, cell, 1, 0, kPassage[1], 1);
}

void ReleaseHero() {
    HERO.animDir = -1;
    HERO.animCount = 20;
    HERO.nextAction = standFRAME;
}

// The dust's height above the start bottom: within the jaw's face less a
// margin. A jaw too low for the margin gives 0 without a draw.
short DustRise(const Boss& jaw) {
    const int range = jaw.homeRect.bottom - jaw.rect.top - kDustMargin;
    return range > 0 ? short(SubRandom() % uint32_t(range)) : 0;
}

void Dust(const Boss& jaw) {
    for (const short h : {short(jaw.rect.left + kDustInset), short(jaw.rect.right - kDustInset)}) {
        const short v = short(jaw.homeRect.bottom - DustRise(jaw));
        DoSparks(4, 1, 4, *TempRGBA(10, 10, 10, 32), h, v, 1, -1, -1, 1);
    }
}

void Sink(Boss& jaw) {
    jaw.vSpeed = -jaw.vSpeed;
    const short down = short(jaw.rect.top - jaw.homeRect.top);
    if (jaw.timer2 > 0) {
        --jaw.timer2;
    } else if (jaw.vSpeed > 0) {
        if (down < kSpeedUpBelow) {
            if (jaw.sinkSpeed < kMaxSink)
                ++jaw.sinkSpeed;
        } else if (jaw.sinkSpeed > 0) {
            if (down > kStopPast || jaw.sinkSpeed > 1)
                --jaw.sinkSpeed;
            if (jaw.sinkSpeed == 0) {
                jaw.vSpeed = 0;
                WritePassage(jaw);
                ReleaseHero();
            }
        }
    }
    if (down < kDustBelow)
        Dust(jaw);
}

void SetBehindFlag(const Boss& jaw) {
    const bool inOpening =
        Overlaps(HERO.rect, jaw.rect) && HERO.rect.bottom - jaw.rect.top < kBehindReach;
    HERO.behindFlag = inOpening || HERO.action == enterdoorFRAME ? 1 : 0;
}

} // namespace

void MoveSkullJaw() {
    Boss& jaw = _BOSS[bossNum];
    if (jaw.dirV == 1) {
        if (jaw.timer > 0 && --jaw.timer == 0)
            StartOpening(jaw);
        if (jaw.vSpeed != 0)
            Sink(jaw);
        SetBehindFlag(jaw);
    }
    OffsetSprite_GH(jaw, short(jaw.hSpeed), short(jaw.vSpeed + jaw.sinkSpeed));
}
