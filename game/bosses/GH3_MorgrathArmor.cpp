/*
 * Fills _BOSSPOW with twelve drifting sprites and runs the timed close of the ending. A maker sets
 * armorBounds, takes a slot with NewArmourPiece, centres it, sets its drift fields and calls
 * FinishArmourPiece. From then on MoveMorgrathArmor does the work each tick: first the fade that
 * can end the game, then the cues for music and swarm, then the slots, where a piece waits out its
 * timer, gains alpha and only then goes to DriftArmourPiece. armorBounds is shared by all pieces,
 * so setting it anew also moves the limits of those already adrift.
 */
#include "game/bosses/GH3_MorgrathArmor.h"

#include "engine/core/QN_Momentum.h"
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/sound/QN_Music.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameTicks.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_LevelMusic.h"

// Sides run top, left, bottom, right: {128, 304, 192, 576} is a band 64 px high and 272 px wide.
Rect armorBounds = {0, 0, 0, 0};

namespace {

constexpr int kPieces = 12;
constexpr int32_t kFullScale = 65536;
constexpr int32_t kHalfScale = 32768;
constexpr float kStartDrift = 0.25f;
constexpr float kHalfDrift = 0.5f;
constexpr double kDriftGrowth = 0.025;
constexpr float kMaxDrift = 2.0f;
constexpr uint16_t kVisible = 32;
constexpr float kSwarmSecs = 38.0f;
constexpr float kChaseMusicSecs = 40.0f;
constexpr float kFadeAfterSecs = 83.0f;
constexpr uint8_t kFadeStep = 4;

// The rectangle re-sized about its centre to the frame's size times the
// scale, each side truncated toward zero.
void ScaleToFrame(SpriteGH& p) {
    // Multiplied in 64 bits, since a large frame times a 16.16 scale can pass 32 bits. A 45 px
    // frame at 32768 gives 22.
    const int32_t w = int32_t(int64_t(placement::FrameWidth(p)) * p.sizeScale / kFullScale);
    const int32_t h = int32_t(int64_t(placement::FrameHeight(p)) * p.sizeScale / kFullScale);
    const short cx = placement::CentreH(p.rect);
    const short cy = placement::CentreV(p.rect);
    // The right side comes from the left, not from the centre, so an odd width survives: 45 px
    // about 100 gives 78 to 123.
    p.rect.left = short(cx - w / 2);
    p.rect.right = short(p.rect.left + w);
    p.rect.top = short(cy - h / 2);
    p.rect.bottom = short(p.rect.top + h);
}

void CentreOnFrame(SpriteGH& p, short h, short v) {
    if (const Frame* f = p.GetFrame(p.frameIndex))
        CenterRectToFrame(&p.rect, h, v, *f);
}

// A point of the span from `low`, drawn only when the span has room.
short RandomIn(int16_t low, int16_t high) {
    // `high` itself is never drawn: 48 and 112 give 48 to 111. An empty or reversed span gives
    // `low`.
    const int32_t span = int32_t(high) - low;
    return short(low + (span > 0 ? int32_t(SubRandom() % uint32_t(span)) : 0));
}

int32_t Clamp(int32_t x, int16_t low, int16_t high) {
    return x < low ? low : (x > high ? high : x);
}

// "The End" at 38 s: the pieces come out one by one where the hero came in.
void MakeSwarm() {
    armorBounds = Rect{128, 304, 192, 576};
    const short h = placement::CentreH(heroSTART.rect);
    const short v = short(placement::CentreV(heroSTART.rect) - 8);
    for (int i = 0; i < kPieces; ++i) {
        SpriteGH* p = NewArmourPiece(int8_t(i));
        if (!p)
            continue;
        CentreOnFrame(*p, h, v);
        p->bounceFactor = kStartDrift;
        p->tint.a = 0;
        // Piece 0 starts fading in at once, piece 11 only after 33 s.
        p->timer = GameSecs(3.0f * float(i));
        FinishArmourPiece(*p);
    }
    // Keeps MoveMorgrathArmor from making a second swarm; ActivateTavrin clears it.
    armorChase = 1;
}

void StartChaseMusic() {
    if (mainMUSIC.Playing())
        return;
    altMUSIC.FadeOut(1.0f);
    // The volume goes down before the track starts, so that FadeIn rises from the bottom.
    mainMUSIC.MinVolume();
    PlayMusic(&mainMUSIC, mainMUSIC.loop);
    mainMUSIC.FadeIn(1.0f);
}

} // namespace

SpriteGH* NewArmourPiece(int8_t piece) {
    SpriteGH* p = placement::TakeSlot(_BOSSPOW, bossPowNum);
    if (!p)
        return nullptr;
    p->Reset();
    placement::StartFrameSet(*p, FrameId::mgarmorFRAME, piece);
    return p;
}

void FinishArmourPiece(SpriteGH& piece) {
    piece.Activate();
    piece.pixMap = morgrathPMAP;
    piece.alphaMap = morgrathPMAP ? GetPixMapAlpha(morgrathPMAP) : nullptr;
}

void PlaceMorgrathArmor() {
    if (!IsLevel("The End 2"_p))
        return;
    armorBounds = Rect{48, 16, 112, 268};
    for (int i = 0; i < kPieces; ++i) {
        SpriteGH* p = NewArmourPiece(int8_t(i));
        if (!p)
            continue;
        const short h = RandomIn(armorBounds.left, armorBounds.right);
        const short v = RandomIn(armorBounds.top, armorBounds.bottom);
        CentreOnFrame(*p, h, v);
        p->bounceFactor = kHalfDrift;
        p->sizeScale = kHalfScale;
        FinishArmourPiece(*p);
        // Scaling follows centring because it keeps the centre. The targets are read last, so each
        // piece starts out resting on its own target.
        ScaleToFrame(*p);
        p->driftTargetH = placement::CentreH(p->rect);
        p->driftTargetV = placement::CentreV(p->rect);
    }
}

void DriftArmourPiece(SpriteGH& p) {
    short hs = short(p.hSpeed);
    short vs = short(p.vSpeed);
    MomentumCoord(placement::CentreH(p.rect), short(p.driftTargetH), &hs, &p.driftStateH,
                  &p.driftLimitH, 1);
    MomentumCoord(placement::CentreV(p.rect), short(p.driftTargetV), &vs, &p.driftStateV,
                  &p.driftLimitV, 1);
    p.hSpeed = hs;
    p.vSpeed = vs;
    // The product is cut toward zero: at factor 0.25 a speed of 3 moves nothing and 4 moves 1 px.
    OffsetSprite_GH(p, short(float(hs) * p.bounceFactor), short(float(vs) * p.bounceFactor));
    // A step of -32 to +32 on each axis, since the draw is 0 to 64.
    p.driftTargetH = p.driftTargetH - int32_t(SubRandom() % 65) + 32;
    p.driftTargetV = p.driftTargetV - int32_t(SubRandom() % 65) + 32;
    p.driftTargetH = Clamp(p.driftTargetH, armorBounds.left, armorBounds.right);
    p.driftTargetV = Clamp(p.driftTargetV, armorBounds.top, armorBounds.bottom);
    if (p.sizeScale == kFullScale) {
        // From 0.25 the factor needs about 70 ticks to reach its limit of 2.
        p.bounceFactor = float(double(p.bounceFactor) + kDriftGrowth);
        if (p.bounceFactor > kMaxDrift)
            p.bounceFactor = kMaxDrift;
    }
    ScaleToFrame(p);
}

void MoveMorgrathArmor() {
    const float secs = DelaySecs(endGameTIME);
    if (morgrathDEFEAT && secs > kFadeAfterSecs) {
        Darker_GL(kFadeStep);
        // Both tracks follow the screen's brightness, so sound and picture run out together.
        SetMusicVolume(&mainMUSIC, Brightness_GL());
        SetMusicVolume(&altMUSIC, Brightness_GL());
        if (Brightness_GL() == 0) {
            gameOVER = 1;
            return;
        }
    }
    if (morgrathDEFEAT && IsLevel("The End"_p)) {
        if (secs == kChaseMusicSecs)
            StartChaseMusic();
        if (secs == kSwarmSecs && !armorChase)
            MakeSwarm();
    }
    for (bossPowNum = int8_t(kBossPows - 1); bossPowNum >= 0; --bossPowNum) {
        SpriteGH& p = _BOSSPOW[bossPowNum];
        // _BOSSPOW also holds the glow and burst of the defeat; the frame set tells the pieces
        // apart from them.
        if (!p.on || p.action != FrameId::mgarmorFRAME)
            continue;
        if (p.timer != 0)
            --p.timer;
        else if (p.tint.a < kVisible)
            ++p.tint.a;
        else
            DriftArmourPiece(p);
    }
}
