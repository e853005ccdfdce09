/*
 * Moves the clouds of _CLOUD and plays their lightning. For each cloud that is on, MoveClouds
 * fades and drifts it, keeps it in the room, lets Decide start a strike, and runs Animate while
 * toggle marks a strike under way. A strike is either timed, by count1, or aimed at a hero with
 * his shield out, in which case count2 adds a flicker before the usual frames. HERO.struckFlag
 * holds back new strikes from every cloud while it is set.
 */
#include "game/objects/GH3_Clouds.h"

#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/hero/GH3_HeroHarm.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_EffectSprites.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelExtra.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;

namespace {

constexpr uint16_t kTurnMarker = 0x908;
constexpr uint16_t kOpaque = 32;

short FrameHeightOf(int8_t frame) {
    const Frame* head = FrameSetHead(lightCloudFRAME);
    if (!head || frame >= head->ArraySize())
        return 0;
    return short(head[frame].frameRect.bottom - head[frame].frameRect.top);
}

void Turn(SpriteGH& c) {
    c.facing = int8_t(-c.facing);
    c.hSpeed = -c.hSpeed;
}

void Shift(SpriteGH& c, short dh, short dv) {
    OffsetSprite_GH(c, dh, dv);
}

// Every third visit (the countdown is shared by the clouds) the cloud comes
// down and fades in at night, rises and fades out by day.
void RiseAndFall(SpriteGH& c, const Rect& room) {
    // The delay runs 2, 1, 0 and the cloud visited at 0 moves, so with a single cloud on that is
    // every third tick.
    if (levelEXTRA.cloudDelay != 0) {
        --levelEXTRA.cloudDelay;
        return;
    }
    levelEXTRA.cloudDelay = 2;
    if (CloudNight()) {
        if (c.rect.top < room.top)
            Shift(c, 0, 1);
        if (c.tint.a <= 31)
            ++c.tint.a;
    } else {
        // A striking cloud does not rise, since its top must stay put until the bolt is over.
        if (!c.toggle && c.rect.top > room.top - FrameHeightOf(0))
            Shift(c, 0, -1);
        if (c.tint.a > 0)
            c.tint.a = uint16_t(int16_t(c.tint.a) - 2 < 0 ? 0 : c.tint.a - 2);
    }
}

// Rooms may be wider than the screen: the clouds keep to the room.
void SideBounds(SpriteGH& c, const Rect& room) {
    if (c.rect.left >= room.left && c.rect.right <= room.right)
        return;
    // The limit makes both loops end even if a shift fails to bring the cloud inside. The cloud
    // turns once, however many pixels it was pushed.
    const int limit = effects::PushLimit();
    for (int n = limit; n > 0 && c.rect.left < room.left; --n)
        Shift(c, 1, 0);
    for (int n = limit; n > 0 && c.rect.right > room.right; --n)
        Shift(c, -1, 0);
    Turn(c);
}

void StartStrike(SpriteGH& c) {
    PlaySound_GH3(&lightningSND, NextChan(), &c.rect, 255, 60, -1, -1);
    c.toggle = 1;
    c.timer = 0;
    // A zero count lets Animate show the first bolt frame in this same tick.
    c.animCount = 0;
}

// A strike at the hero; true when he caught it on his raised shield.
bool StrikeHero(SpriteGH& c) {
    // The hero must fit wholly inside a 40-pixel window set slightly right of the cloud's centre.
    // With the centre at 300, his left must be above 286 and his right below 326.
    if (!(HERO.rect.left > CentreH(c.rect) - 14 && HERO.rect.right < CentreH(c.rect) + 26))
        return false;
    StartStrike(c);
    c.count2 = 4;
    if (HERO.action != shieldholdFRAME) {
        HeroShock(0);
        return false;
    }
    PlaySound_GH3(&shieldgetSND, heroCHAN, &HERO.rect, 255, 60, -1, -1);
    effects::RefitBottom(HERO);
    HERO.holdCount = 4;
    HERO.animDir = -1;
    HERO.colorTable = shieldTABLE;
    HERO.struckFlag = 1;
    return true;
}

void TimedStrike(SpriteGH& c) {
    if (c.count1 != 0) {
        --c.count1;
        return;
    }
    const short h = short(CentreH(c.rect) + 24);
    const short foot = short(c.rect.top + FrameHeightOf(2));
    // Frame 2 is the full bolt, and its foot must just reach a floor: wall 4 pixels above the
    // foot, open 12 above. Otherwise count1 stays 0 and the test repeats each tick as the cloud
    // drifts.
    if (WallPixel(h, short(foot - 4)) > 139 && WallPixel(h, short(foot - 12)) <= 139) {
        StartStrike(c);
        SetCloudDelay(&c);
    }
}

// True when the hero's shield caught a bolt.
bool Decide(SpriteGH& c, const Rect& room) {
    // Strikes need a cloud fully faded in, resting at the room's top at night, with no strike
    // running. While the shield is out count1 stands still, as TimedStrike is not reached.
    if (c.rect.top != room.top || !CloudNight() || c.toggle || HERO.struckFlag ||
        c.tint.a != kOpaque)
        return false;
    if (HERO.action == shieldstandFRAME || HERO.action == shieldholdFRAME)
        return StrikeHero(c);
    TimedStrike(c);
    return false;
}

void Sparks(short h, short v) {
    DoSparks(16, 15, 16, *TempRGBA(24, 31, 31, 32), h, v, 1, -1, -1, 1);
}

void Animate(SpriteGH& c) {
    if (c.animCount != 0) {
        --c.animCount;
        return;
    }
    if (c.count2 != 0) {
        // The first of the four flicker steps puts the flash and sparks on the hero. The last one
        // falls through to the timer below, so the bolt frames follow from step 1.
        if (c.count2 == 4) {
            DoFlash(short(CentreH(HERO.rect) + 2), short(HERO.rect.top + 14));
            Sparks(CentreH(HERO.rect), short(HERO.rect.top - 4));
        }
        c.frameIndex = int8_t(c.frameIndex == 0 ? 1 : 0);
        --c.count2;
    } else {
        // A timed strike shows frames 1, 2, 1, 2, 2 and then 0, the plain cloud, where clearing
        // toggle lets it drift again.
        switch (c.timer) {
        case 0:
        case 2:
            c.frameIndex = 1;
            break;
        case 1:
        case 3:
        case 4:
            c.frameIndex = 2;
            break;
        case 5:
            c.frameIndex = 0;
            c.toggle = 0;
            break;
        default:
            break;
        }
    }
    const short w = placement::FrameWidth(c);
    const short h = placement::FrameHeight(c);
    // Bolt frames differ in size, so the centre and top are kept and the bottom moves. Decide
    // compares the top with the room's, so it must not shift.
    c.rect.left = short(CentreH(c.rect) - w / 2);
    c.rect.right = short(c.rect.left + w);
    c.rect.bottom = short(c.rect.top + h);
    if (c.count2 != 0)
        return;
    const short col = short(CentreH(c.rect) + 24);
    if (c.timer == 1 && !HERO.struckFlag)
        Sparks(col, short(c.rect.bottom - 16));
    if (c.timer == 4 && !HERO.struckFlag)
        DoFlash(col, short(c.rect.bottom + 2));
    ++c.timer;
}

} // namespace

bool CloudNight() {
    const Time& t = gameTIME;
    return t.hour >= 19 || (t.hour == 18 && t.minute >= 15) || t.hour <= 4;
}

void SetCloudDelay(SpriteGH* cloud) {
    static const float kFrom[4] = {4.5f, 3.5f, 2.5f, 1.5f};
    const int8_t skill = placement::Skill();
    if (skill < 0 || skill > 3)
        return;
    // The draw spans half a second: 4.5 to 5 seconds at skill 0, down to 1.5 to 2 at skill 3. Any
    // other skill leaves count1 as it was.
    cloud->count1 = int16_t(RandomRange(GameSecs(kFrom[skill]), GameSecs(kFrom[skill] + 0.5f)));
}

void MoveClouds() {
    const Rect& room = placement::Room().levelRect;
    bool caught = false;
    for (cloudNum = kClouds - 1; cloudNum >= 0; --cloudNum) {
        SpriteGH& c = _CLOUD[cloudNum];
        if (!c.on)
            continue;
        RiseAndFall(c, room);
        if (!c.toggle)
            Shift(c, short(c.hSpeed), 0);
        SideBounds(c, room);
        Level& level = placement::Room();
        // Looks 32 pixels ahead in the facing direction, after SideBounds may have reversed it.
        const int32_t cell =
            level.GetPieceNumber(short(CentreH(c.rect) + 32 * c.facing), short(c.rect.top + 24));
        if (placement::PieceAt(placement::kMarkerLayer, cell) == kTurnMarker)
            Turn(c);
        if (Decide(c, room))
            caught = true;
        if (c.toggle)
            Animate(c);
        SetSpriteReal(&c, 0);
    }
    if (!caught)
        return;
    // Done after the loop so that a caught bolt delays each active cloud by 3 seconds, including
    // those already visited.
    for (SpriteGH& c : _CLOUD)
        if (c.on)
            c.count1 = int16_t(c.count1 + GameSecs(3.0f));
}
