/*
 * Moves loose sprites against the room's collision mask one axis at a time, and stamps the type
 * codes by which the vertical mover accepts a sprite and picks its splash size. The codes must
 * therefore be set first: a sprite without one does not move vertically. A shift since the old
 * rectangle is taken back and added to the speed (vertically for a falling sprite only), and the
 * sum is walked in short steps. After a step the vertical mover tests ceiling, floor, water and
 * grave dirt in that order, and the first hit ends the move.
 */
#include "game/objects/GH3_SpriteMotion.h"

#include "engine/levels/QN_Level.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/combat/GH3_EnemyRemoval.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/objects/GH3_EffectCommon.h"
#include "game/objects/GH3_Splashes.h"
#include "game/world/GH3_FloorFit.h"
#include "game/world/GH3_MaskProbes.h"

MoveSpriteParams movePARAMS;

namespace {

using placement::CentreH;
using placement::CentreV;

constexpr int32_t kThirdScale = 0x5555;
constexpr int32_t kHalfScale = 0x8000;
constexpr char kGraveLayer = 3;
constexpr uint16_t kGraveDirt[] = {5087, 5088, 5089, 5344, 5345};

// The table's own shared cursor is the loop counter, so a walk of the same table under way would
// lose its place. It has to be signed, as the loop ends when it drops to -1.
template <typename T, int N> void SetTypes(T (&table)[N], int8_t& cursor, int16_t code) {
    for (cursor = int8_t(N - 1); cursor >= 0; --cursor)
        table[cursor].SetType(code);
}

// The step of at most 8 pixels toward the rest of the distance.
short Step(short rest) {
    return rest > 8 ? short(8) : rest < -8 ? short(-8) : rest;
}

bool WallAhead(short h, short v) {
    const uint8_t code = WallPixel(h, v);
    return code == 138 || code >= 252;
}

bool CeilingAt(short h, short v) {
    const uint8_t code = WallPixel(h, v);
    return code >= kFloorMask || code == 4;
}

// The probes lie inside the sprite: with top 100 they read rows 103 and 111, so a ceiling may
// overlap the top by 3 pixels unnoticed.
bool CeilingOver(const SpriteBaseGH& s) {
    const short cx = CentreH(s.rect), top = s.rect.top;
    return CeilingAt(short(cx - 4), short(top + 3)) || CeilingAt(short(cx - 4), short(top + 11)) ||
           CeilingAt(short(cx + 4), short(top + 3)) || CeilingAt(short(cx + 4), short(top + 11));
}

bool IsGraveDirt(uint16_t piece) {
    for (uint16_t dirt : kGraveDirt)
        if (piece == dirt)
            return true;
    return false;
}

} // namespace

void AssignSpriteTypes() {
    SetTypes(_ITEM, itemNum, kTypeItem);
    SetTypes(_WEAP, weapNum, kTypeWeapon);
    SetTypes(_PEST, pestNum, kTypePest);
    SetTypes(_CROW, crowNum, kTypeCrow);
    SetTypes(_ENEMY, enemyNum, kTypeEnemy);
}

uint8_t MoveSprite_H(SpriteBaseGH* sprite, uint8_t switchOffOutside) {
    SpriteBaseGH& s = *sprite;
    short rest = short(s.hSpeed);
    // What other code moved the sprite this tick is walked through the
    // tests again.
    if (rest > 0) {
        // With hSpeed 6 and a shift of 5 to the right, the sprite goes back 5 and walks 11, as
        // steps of 8 and 3.
        const short d = short(s.rect.right - s.oldRect.right);
        OffsetSprite_GH(s, short(-d), 0);
        rest = short(rest + d);
    }
    if (rest < 0) {
        const short d = short(s.rect.left - s.oldRect.left);
        OffsetSprite_GH(s, short(-d), 0);
        rest = short(rest + d);
    }
    uint8_t stopped = 0;
    while (rest != 0) {
        const short step = Step(rest);
        OffsetSprite_GH(s, step, 0);
        rest = short(rest - step);
        if (switchOffOutside && effects::LeftPlay(s.rect))
            EnemyOff(&s);
        const short f = s.facing;
        const short cy = CentreV(s.rect);
        short wallAt = 0;
        // Probes go from half the width inwards: a width of 40 gives 20, 12 and 4. The mirrored
        // point must be free, so a sprite with wall on both sides is not stopped.
        for (short k = short((s.rect.right - s.rect.left) / 2); k >= 1; k = short(k - 8)) {
            const short cx = CentreH(s.rect);
            if (WallAhead(short(cx + f * k), cy) && !WallAhead(short(cx - f * k), cy)) {
                wallAt = k;
                break;
            }
        }
        if (wallAt == 0)
            continue;
        // Backs off against the facing, not the speed, until the probe that hit is clear; the
        // limit ends the loop when no clear place turns up.
        for (int n = effects::PushLimit();
             n > 0 && WallAhead(short(CentreH(s.rect) + f * wallAt), CentreV(s.rect)); --n)
            OffsetSprite_GH(s, short(-f), 0);
        stopped = 1;
        rest = 0;
    }
    return stopped;
}

uint8_t MoveSprite_V(SpriteBaseGH* sprite, uint8_t ceilingTest, uint8_t switchOffOutside) {
    SpriteBaseGH& s = *sprite;
    // Taken and cleared before the type test, so the option cannot pass to a later sprite even
    // when this one is refused.
    const uint8_t skipRising = movePARAMS.skipRisingFloors;
    movePARAMS.Reset();
    short rest = short(s.vSpeed);
    int32_t scale = 0;
    switch (s.type) {
    case kTypePest:
    case kTypeItem:
    case kTypeCrow:
        scale = kThirdScale;
        break;
    case kTypeWeapon:
    case kTypeEnemy:
        scale = kHalfScale;
        break;
    default:
        return 0;
    }
    if (rest > 0) {
        const short d = short(s.rect.bottom - s.oldRect.bottom);
        OffsetSprite_GH(s, 0, short(-d));
        rest = short(rest + d);
    }
    while (rest != 0) {
        const short step = Step(rest);
        OffsetSprite_GH(s, 0, step);
        rest = short(rest - step);
        if (ceilingTest && s.vSpeed < 0 && CeilingOver(s)) {
            for (int n = effects::PushLimit(); n > 0 && CeilingOver(s); --n)
                OffsetSprite(s, 0, 1);
            // The rest of the move is dropped; a rise of -12 leaves a fall of 12 for the next
            // call.
            s.vSpeed = -s.vSpeed;
            return 0;
        }
        if ((s.vSpeed > 0 || skipRising == 0) && CheckFloors(&s, 0, 0, 1)) {
            for (int n = effects::PushLimit(); n > 0 && CheckFloors(&s, 0, -1, 0); --n)
                OffsetSprite(s, 0, -1);
            return 1;
        }
        if (switchOffOutside && effects::LeftPlay(s.rect))
            EnemyOff(&s);
        if (CheckWaterSplash_Self(&s, 0, scale, nullptr, 1))
            return 0;
        if (CheckGraveDirt_Self(&s, 0, scale))
            return 0;
    }
    return 0;
}

int16_t CheckGraveDirt_Self(SpriteBaseGH* sprite, int8_t, int32_t scale) {
    SpriteBaseGH& s = *sprite;
    Level& room = placement::Room();
    const short h = CentreH(s.rect), v = s.rect.bottom;
    const Rect& bounds = room.levelRect;
    if (h < bounds.left || h >= bounds.right || v < bounds.top || v >= bounds.bottom)
        return 0;
    const int32_t cell = room.GetPieceNumber(h, v);
    // 0xFFFF matches none of the dirt pieces, so a cell number out of range counts as no dirt.
    const uint16_t piece =
        cell >= 0 && cell < room.NumPieces() ? room.GetPiece(kGraveLayer, cell) : uint16_t(0xFFFF);
    if (s.rect.bottom < room.GetPieceRect(cell).bottom - 8 || !IsGraveDirt(piece))
        return 0;
    // Half scale gives volume 128, a third gives 85.
    PlaySound_GH3(&mudSND, NextChan(), &s.drawRect, int16_t(int64_t(scale) * 256 / 65535), 60, -1,
                  -1);
    DoSplash_Self(&s, 0, scale);
    // Set after the change into a splash, so that the change cannot overwrite it.
    s.colorTable = dirtTABLE;
    return 1;
}
