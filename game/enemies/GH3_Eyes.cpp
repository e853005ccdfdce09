/*
 * Runs the eye enemies: their looks, drift, shots, rests and the fall of the beaten boss eye.
 * MoveEyes walks the slots with the shared cursor eyeNum and hands an eye in use to MoveEye, which
 * passes petrified eyes on, counts the timers down and picks the step for the kind. Eyes other
 * than the boss alternate between StillStep, which chooses a look and a speed, and MovingStep,
 * which drifts until the look toward the hero changes. HitEye, DisableEyes and EnableEyes steer
 * this through alive, eyeState and timer3; HitEye needs eyeNum to name a valid slot first.
 */
#include "game/enemies/GH3_Eyes.h"

#include <algorithm>

#include "engine/core/QN_Geometry.h"
#include "engine/core/QN_Momentum.h"
#include "engine/core/QN_Random.h"
#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_HitEnemies.h"
#include "game/enemies/GH3_Acid.h"
#include "game/enemies/GH3_SpellReactions.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Bombs.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Sparks.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_RectOverlap.h"
#include "game/world/GH3_MaskProbes.h"

using namespace FrameId;
using placement::CentreH;
using placement::CentreV;

namespace {

enum : uint8_t { kFireEye = 0, kSlimeEye = 1, kBossEye = 2, kMedusaEye = 3 };
enum : uint8_t { kLidOpen = 0, kLidShut = 1, kLidWide = 2 };
// A mark held in timer3. MoveEye counts down positive values only, so -1 does not run out and the
// eye sleeps until EnableEyes clears it.
constexpr int16_t kDisabled = -1;
constexpr int16_t kBobTicks = 40;
constexpr short kGlideInset = 96;
constexpr short kGlideAccel = 4;
constexpr int16_t kWideTicks = 12;
constexpr uint8_t kFireballSpeed = 6;
constexpr uint8_t kBossBallSpeed = 8;
constexpr uint8_t kSnakeKind = 4;
constexpr int32_t kFallMax = 24;
constexpr uint8_t kWater = 6;
constexpr uint8_t kSwamp = 40;
// A medusa eye spits a snake with a chance of one in these, by skill.
constexpr uint32_t kSnakeOdds[4] = {70, 60, 50, 40};

Level& Room() {
    return placement::Room();
}

bool Petrified(const SpriteGH& eye) {
    return stoneTABLE && eye.colorTable == stoneTABLE;
}

bool IsEye(const SpriteGH& eye) {
    return eye.action == burneyeFRAME || eye.action == medusaFRAME;
}

// The look toward the hero: the column -2..2 from dx, the row 0..2 from the
// hero's ground line, a slight turn at level doubled.
struct Look {
    int8_t h;
    int8_t row;
};

// dy is measured from 32 pixels below the eye's centre. With dx 50 and dy 0 the column is first 1
// and the row 1, so the column doubles to 2; with dy 20 the row is 2 and the column stays 1. At
// level the column is thus -2, 0 or 2, and StillStep uses it as the drift speed.
Look Aim(const SpriteGH& eye) {
    const int dx = CentreH(HERO.rect) - CentreH(eye.rect);
    const int dy = int16_t(HERO.posV) - CentreV(eye.rect) - 32;
    Look look{};
    look.h = int8_t(dx < -96 ? -2 : dx < -4 ? -1 : dx <= 4 ? 0 : dx <= 96 ? 1 : 2);
    look.row = int8_t(dy < -8 ? 0 : dy <= 8 ? 1 : 2);
    if ((look.h == 1 || look.h == -1) && look.row == 1)
        look.h = int8_t(look.h * 2);
    return look;
}

// Clearing alive and both speeds keeps MoveEye from drifting or gliding the eye. For kinds other
// than the boss the wanted and current looks are made equal, so the look test in MoveEye passes as
// soon as the eye wakes. The boss keeps its facing, which Glide and Volley read.
void Shut(SpriteGH& eye) {
    eye.hSpeed = eye.vSpeed = 0;
    if (eye.kind != kBossEye) {
        eye.lookH = eye.swayLimit = 0;
        eye.gazeH = 0;
        eye.lookV = eye.lastLookV = 1;
        eye.facing = 1;
        eye.flipH = 0;
    }
    eye.eyeState = kLidShut;
    eye.alive = 0;
}

// A _FIRE slot started as a fireball centred 8 px below the eye's centre,
// flying at the angle; null when the pool is full.
SpriteGH* NewBall(const SpriteGH& eye, short angle, uint8_t speed) {
    SpriteGH* ball = placement::TakeSlot(_FIRE, fireNum);
    if (!ball)
        return nullptr;
    ball->Reset();
    placement::StartFrameSet(*ball, fireballFRAME, int8_t(SubRandom() & 3));
    placement::CentreOn(*ball, CentreH(eye.rect), short(CentreV(eye.rect) + 8));
    ball->angle = angle;
    ball->speed = speed;
    // Positions are in 1/256 pixel: a centre at 100 is stored as 25600. The ball is not yet
    // active; the caller sets its colours and then calls Activate.
    ball->posH = CentreH(ball->rect) * 256;
    ball->posV = CentreV(ball->rect) * 256;
    ball->kind = uint8_t(-1);
    return ball;
}

void Shoot(SpriteGH& eye) {
    SpriteGH* ball = NewBall(eye, 0, kFireballSpeed);
    if (!ball)
        return;
    // Set after the slot test, so a full pool costs no reload time. The lid shuts but alive stays
    // set, so the eye keeps drifting; MovingStep needs the lid open to fire again.
    eye.reloadTimer = GameSecs(3.0f);
    eye.eyeState = kLidShut;
    // The angle comes from the eye's old and current centres, not from the hero's position.
    ball->angle = AngleFromCoords(CentreH(eye.oldRect), CentreV(eye.oldRect), CentreH(eye.rect),
                                  CentreV(eye.rect));
    ball->glowColor = 0x7D20;
    ball->tint.r = 48;
    ball->tint.g = 24;
    ball->tint.b = 24;
    ball->tint.a = 32;
    PlayLevelSound_GH3(&fballSND, NextChan(), &eye.rect, 255, 60, -1, -1);
    ball->Activate();
    ball->count1 = 1;
}

void SpitSnake(SpriteGH& eye) {
    SpriteGH* ball = placement::TakeSlot(_PEST, pestNum);
    if (!ball)
        return;
    ball->Reset();
    placement::StartFrameSet(*ball, stoneballFRAME, int8_t(SubRandom() & 3));
    placement::CentreOn(*ball, CentreH(eye.rect), short(CentreV(eye.rect) + 8));
    ball->kind = kSnakeKind;
    // Sideways speed is 2 to 5, to either side with even chance; vertical speed is -2 to -7, which
    // is upward.
    ball->hSpeed = -2 - int32_t(SubRandom() & 3);
    ball->vSpeed = -2 - int32_t(SubRandom() % 6);
    if ((SubRandom() & 1) != 1)
        ball->hSpeed = -ball->hSpeed;
    ball->glowColor = 0x3205;
    ball->colorTable = medusaTABLE;
    ball->alive = 1;
    // A ball that would start inside a wall is given up before it is activated or heard.
    if (WallPixel(CentreH(ball->rect), ball->rect.bottom) >= kFloorMask) {
        ball->on = 0;
        return;
    }
    eye.SetDrawRect();
    PlaySound_GH3(&snakeSND, NextChan(), &eye.drawRect, 255, 60, -1, -1);
    ball->Activate();
    ball->count1 = 1;
}

void StillStep(SpriteGH& eye) {
    if (!eye.alive)
        return;
    const bool slime = eye.kind == kSlimeEye;
    if (slime && SubRandom() % 10 == 0 && eye.reloadTimer == 0)
        AcidDrop(&eye);
    // A slime eye aims on every still step, other kinds on one in four; the rest of the time they
    // glance about at random with their speeds left at 0.
    if ((SubRandom() & 3) == 0 || slime) {
        const Look look = Aim(eye);
        eye.swayLimit = look.h;
        eye.lookV = look.row;
        eye.hSpeed = look.h;
        if (!slime)
            eye.vSpeed = look.row == 0 ? -2 : look.row == 2 ? 2 : 0;
        return;
    }
    int8_t h = 0;
    // Rolls until the column differs from the last one, so a glance is always a visible change;
    // the row below does the same.
    do
        h = int8_t(int(SubRandom() % 5) - 2);
    while (h == eye.swayLimit);
    eye.swayLimit = h;
    int8_t row = 0;
    do
        row = int8_t(SubRandom() % 3);
    while (row == eye.lookV);
    eye.lookV = row;
    eye.lookAxis = uint8_t(SubRandom() & 1);
}

void MovingStep(SpriteGH& eye) {
    OffsetSprite_GH(eye, short(eye.hSpeed), short(eye.vSpeed));
    if (eye.timer3 == 0 && eye.eyeState == kLidOpen) {
        const uint32_t chance = eye.kind == kSlimeEye ? 10 : 20;
        if (SubRandom() % chance == 0 && eye.reloadTimer == 0) {
            if (eye.kind == kFireEye)
                Shoot(eye);
            else if (eye.kind == kSlimeEye)
                AcidDrop(&eye);
        }
    }
    const Look look = Aim(eye);
    // When the hero's direction changes the eye stops and takes the new look as its target.
    // MoveEye then holds it until the look has caught up, and StillStep picks the next speed.
    if (look.h != eye.swayLimit || look.row != eye.lookV) {
        eye.hSpeed = eye.vSpeed = 0;
        eye.swayLimit = look.h;
        eye.lookV = look.row;
    }
}

void Volley(SpriteGH& eye) {
    PlaySound_GH3(&fballSND, NextChan(), &eye.drawRect, 255, 60, -1, -1);
    eye.eyeState = kLidWide;
    eye.wideCount = kWideTicks;
    // Flipped before use, so fans of five and four take turns. Five balls fly at 90, 135, 180, 225
    // and 270 degrees, four at 126, 162, 198 and 234; facing 1 turns the fan by 180.
    eye.volleyToggle = eye.volleyToggle == 0 ? 1 : 0;
    const int balls = 4 + eye.volleyToggle;
    for (int i = 0; i < balls; ++i) {
        int angle = eye.volleyToggle ? 90 + 45 * i : 126 + 36 * i;
        if (eye.facing == 1) {
            // The angle indexes cos360 and sin360 below, so it must stay within 0 to 359: 270 +
            // 180 = 450 becomes 90.
            angle += 180;
            if (angle > 359)
                angle -= 360;
        }
        SpriteGH* ball = NewBall(eye, short(angle), kBossBallSpeed);
        if (!ball)
            continue;
        ball->colorTable = bossEyeTABLE[0];
        ball->glowColor = 0x7DB9;
        ball->Activate();
        // Moves the ball out along its own angle, so the fan does not start stacked on one point;
        // the rect is then fitted to the new position.
        ball->posH += cos360[angle] * 16;
        ball->posV += sin360[angle] * 16;
        placement::CentreOn(*ball, short(ball->posH / 256), short(ball->posV / 256));
    }
}

void Glide(SpriteGH& eye) {
    if (eye.bobCount != 0) {
        --eye.bobCount;
    } else {
        eye.doorShiftV = -eye.doorShiftV;
        eye.bobCount = kBobTicks;
    }
    const Rect& view = Room().viewRect;
    const short home = CentreH(eye.homeRect);
    // The eye holds 96 pixels inside the view edge behind it but does not pass its home: with
    // view.right 600 and home 550, max(504, 550) keeps it at 550.
    if (eye.facing == -1)
        eye.glideH = std::max<int32_t>(view.right - kGlideInset, home);
    else
        eye.glideH = std::min<int32_t>(view.left + kGlideInset, home);
    short speed = short(eye.hSpeed);
    MomentumCoord(CentreH(eye.rect), short(eye.glideH), &speed, &eye.glideState, &eye.glideLimit,
                  kGlideAccel);
    eye.hSpeed = speed;
    // vSpeed creeps by 1 a tick toward doorShiftV, whose sign flips when bobCount runs out, so the
    // bob turns smoothly.
    if (eye.vSpeed < eye.doorShiftV)
        ++eye.vSpeed;
    else if (eye.vSpeed > eye.doorShiftV)
        --eye.vSpeed;
    OffsetSprite_GH(eye, short(eye.hSpeed), short(eye.vSpeed));
    if (eye.timer3 == 0) {
        // Restarted even when the eye is out of view, so a volley missed there is skipped, not
        // saved up.
        eye.timer3 = GameSecs(3.3f);
        if (Overlaps(eye.rect, view))
            Volley(eye);
    }
}

bool Landed(const SpriteGH& eye) {
    const short h = CentreH(eye.rect);
    const short v = eye.rect.bottom;
    const uint8_t m = Room().GetMaskPixel8(h, v, 6, 0);
    return m == kWater || m == kSwamp || WallPixel(h, v) > 139 || TreesPixel(h, v);
}

// The beaten boss eye drops to a floor or a water surface and explodes
// there in its own colours.
void FallAndExplode(SpriteGH& eye) {
    eye.vSpeed = eye.vSpeed <= 23 ? eye.vSpeed + 4 : kFallMax;
    bool landed = false;
    // Falls in slices of at most 8 pixels, testing after each, so a fast fall does not jump
    // through a thin floor: 20 goes as 8, 8 and 4.
    for (int32_t left = eye.vSpeed; left > 0 && !landed;) {
        const int32_t step = left > 8 ? 8 : left;
        left -= step;
        OffsetSprite_GH(eye, 0, short(step));
        landed = Landed(eye);
    }
    if (!landed)
        return;
    // Backs the eye out of the surface it sank into; the limit ends the loop if there is no way
    // out.
    for (int n = effects::PushLimit(); n > 0 && Landed(eye); --n)
        OffsetSprite_GH(eye, 0, -1);
    eye.on = 0;
    SpriteGH* bomb = placement::TakeSlot(_BOMB, bombNum);
    if (!bomb)
        return;
    bomb->Reset();
    bomb->rect = eye.rect;
    bomb->rect.top = short(eye.rect.bottom - 16);
    bomb->Activate();
    bomb->SetDrawRect();
    bomb->soundChan = NextChan();
    ExplodeBomb(bomb, 4, static_cast<uint16_t*>(eye.colorTable));
}

void DripSpark(const SpriteGH& eye) {
    if (SubRandom() % 3 != 0)
        return;
    const short h = short(CentreH(eye.rect) + short(SubRandom() & 15) - 8);
    DoSparks(1, 1, 1, *TempRGBA(8, 31, 0, 32), h, short(CentreV(eye.rect) + 8), 0, -1, -1, 1);
}

void MoveEye(SpriteGH& eye) {
    // Comes before the timers, so reloadTimer and timer3 are not counted here while the eye is
    // stone.
    if (Petrified(eye)) {
        MoveEnemy_Stoned(&eye, 65536);
        return;
    }
    if (!IsEye(eye))
        return;
    const bool boss = eye.kind == kBossEye;
    if (eye.reloadTimer != 0)
        --eye.reloadTimer;
    if (eye.kind == kSlimeEye)
        DripSpark(eye);
    // The tick on which the rest runs out wakes the eye. A boss eye with no health is left out, or
    // it would rise again instead of falling.
    if (eye.timer3 > 0 && --eye.timer3 == 0 && !(boss && eye.health == 0))
        eye.alive = 1;
    if (boss && !eye.alive) {
        // Only a beaten boss eye falls; a disabled one waits, frozen.
        if (eye.health == 0)
            FallAndExplode(eye);
        return;
    }
    if (eye.kind == kMedusaEye && eye.alive && SubRandom() % placement::BySkill(kSnakeOdds) == 0)
        SpitSnake(eye);
    if (boss) {
        Glide(eye);
        return;
    }
    // Waits here until the current look has reached the wanted one; timers and snake spitting
    // above run on meanwhile.
    if (eye.lookH != eye.swayLimit || eye.lastLookV != eye.lookV)
        return;
    if (eye.hSpeed == 0 && eye.vSpeed == 0)
        StillStep(eye);
    else
        MovingStep(eye);
}

} // namespace

void MoveEyes() {
    for (eyeNum = kEyes - 1; eyeNum >= 0; --eyeNum)
        if (_EYE[eyeNum].on)
            MoveEye(_EYE[eyeNum]);
}

int16_t HitEye(int8_t hitKind) {
    SpriteGH& eye = _EYE[eyeNum];
    if (hitKind == kHitStoneball && eye.action != medusaFRAME)
        return HitEnemy_Stone(&eye, 0, nullptr);
    PlaySound_GH3(&hiteyeSND, NextChan(), &eye.drawRect, 255, 60, -1, -1);
    if (eye.kind == kBossEye) {
        // Health is a byte: it stops at 0, where the eye is beaten once.
        if (eye.health > 0 && --eye.health == 0) {
            eye.eyeState = kLidShut;
            eye.alive = 0;
            eye.vSpeed = 0;
        }
        return 1;
    }
    Shut(eye);
    // A disabled eye keeps its mark when hit; a rest time here would wake it before EnableEyes.
    if (eye.timer3 != kDisabled)
        eye.timer3 = placement::Skill() == 0 ? GameSecs(10.0f) : GameSecs(6.0f);
    return 1;
}

void DisableEyes() {
    for (int i = kEyes - 1; i >= 0; --i) {
        SpriteGH& eye = _EYE[i];
        if (!eye.on || !IsEye(eye))
            continue;
        Shut(eye);
        eye.timer3 = kDisabled;
    }
}

void EnableEyes() {
    for (int i = kEyes - 1; i >= 0; --i) {
        SpriteGH& eye = _EYE[i];
        if (!eye.on || eye.timer3 != kDisabled || !IsEye(eye))
            continue;
        // For a boss eye timer3 is also the volley clock, so 0 makes it fire on its next glide if
        // it is in view.
        eye.timer3 = 0;
        if (!(eye.kind == kBossEye && eye.health == 0))
            eye.alive = 1;
    }
}
