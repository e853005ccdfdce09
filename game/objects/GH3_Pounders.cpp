/*
 * Drives the pounder in slot trapNum through its cycle: wait, drop faster and faster, strike,
 * bounce, then rise to its top and wait again. dirV holds the phase, -1 for rising, and the skill
 * level sets the acceleration. MovePounder runs the given number of steps and returns 1 if one of
 * them struck hard.
 */
#include "game/objects/GH3_Pounders.h"

#include "engine/levels/QN_Level.h"
#include "game/hero/GH3_HeroBumps.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/rooms/GH3_PlaceCommon.h"
#include "game/world/GH3_MaskProbes.h"

extern Level mainLEVEL;

namespace {

constexpr uint8_t kFloor = 140;
constexpr int32_t kSlamSpeed = 12;
constexpr short kRiseTop = 112;
constexpr int32_t kMaxSpeed[4] = {32, 32, 32, 32};
constexpr int32_t kMaxAccel[4] = {2, 3, 5, 8};

bool Overlap(const Rect& a, const Rect& b) {
    return ((a.left >= b.left && a.left < b.right) || (b.left >= a.left && b.left < a.right)) &&
           ((a.top >= b.top && a.top < b.bottom) || (b.top >= a.top && b.top < a.bottom));
}

bool InFloor(const SpriteGH& p, short above) {
    return WallPixel(placement::CentreH(p.rect), short(p.rect.bottom - above)) >= kFloor;
}

} // namespace

// A skill outside 0 to 3 gives 0, and the pounder then gains no speed.
int32_t PounderMaxSpeed() {
    const int8_t skill = heroFILE.SkillLevel();
    return skill >= 0 && skill <= 3 ? kMaxSpeed[skill] : 0;
}

int32_t PounderMaxAccel() {
    const int8_t skill = heroFILE.SkillLevel();
    return skill >= 0 && skill <= 3 ? kMaxAccel[skill] : 0;
}

uint8_t MovePounder(int16_t steps) {
    if (trapNum < 0 || trapNum >= kTraps)
        return 0;
    SpriteGH& p = _TRAP[trapNum];
    const int32_t S = PounderMaxSpeed();
    const int32_t A = PounderMaxAccel();
    const short roomTop = mainLEVEL.levelRect.top;
    const short roomBottom = mainLEVEL.levelRect.bottom;
    uint8_t slammed = 0;
    for (int16_t i = 0; i < steps; ++i) {
        OffsetSprite_GH(p, short(p.hSpeed), short(p.vSpeed));
        if (p.dirV == -1) {
            if (p.vSpeed > -S)
                p.vSpeed -= A;
            if (p.vSpeed < -S)
                p.vSpeed = -S;
            // With homeRect.top at 100 the bottom edge turns at 212; timer then holds it for 2
            // steps.
            const short top = short(p.homeRect.top + kRiseTop);
            if (p.rect.bottom < top) {
                // Lowered back to the top of its travel, never past the room.
                while (p.rect.bottom < top && p.rect.bottom < roomBottom)
                    OffsetSprite_GH(p, 0, 1);
                p.vSpeed = 0;
                p.dirV = 1;
                p.timer = 2;
            }
            continue;
        }
        if (p.timer != 0) {
            --p.timer;
            continue;
        }
        if (p.vSpeed < S)
            p.vSpeed += A;
        if (p.vSpeed > S)
            p.vSpeed = S;
        // The second probe, 16 higher, finds a thin floor that a step of up to 32 has carried the
        // bottom edge past.
        if (InFloor(p, 0) || InFloor(p, 16)) {
            if (p.vSpeed > kSlamSpeed) {
                slammed = 1;
                // dirV is unchanged, so this is a small bounce. With acceleration 8 the speed goes
                // -4, 4, 12, and 12 is not above kSlamSpeed, so the second contact starts the
                // rise.
                p.vSpeed = -4;
                if (!p.toggle && !HERO.alive && Overlap(p.rect, HERO.realRect)) {
                    PlaySound_GH3(&tripSND, heroCHAN, &HERO.drawRect, 255, 60, -1, -1);
                    // Keeps later strikes from repeating the sound and shake.
                    p.toggle = 1;
                    ShakeScreen(0, 1, 0, 1, 7);
                }
            } else {
                p.vSpeed = 0;
                p.dirV = -1;
            }
        }
        while ((InFloor(p, 1) || InFloor(p, 17)) && p.rect.top > roomTop)
            OffsetSprite_GH(p, 0, -1);
    }
    return slammed;
}
