// Homing mosquitoes: a mosquito placed by the room hovers inside the
// room's flight area, darts off now and then, and always looks toward the
// hero.
#include "engine/core/QN_Random.h"
#include "engine/graphics/QN_RectUtils.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/pests/GH3_PestCommon.h"
#include "game/pests/GH3_Pests.h"

using pests::CentreH;

// Follows a target point kept in targetH and targetV: momentum chases it, and a new one is chosen
// only when the two are aligned. One time in 100 the target jumps 48 to 128 pixels on each axis.
void MoveMosquito() {
    SpriteGH& m = _PEST[pestNum];
    Point target = {m.targetV, m.targetH};
    if (!m.momentum.Aligned(&target)) {
        m.momentum.Update(&target);
    } else if (SubRandom() % 100 == 0) {
        int32_t dh = RandomRange(48, 128);
        int32_t dv = RandomRange(48, 128);
        pests::PestScreenSound(&mosquitoSND, m.drawRect);
        if (SubRandom() % 2 == 0)
            dh = -dh;
        if (SubRandom() % 2 == 0)
            dv = -dv;
        target.h = short(target.h + dh);
        target.v = short(target.v + dv);
    } else {
        // Otherwise it drifts: 2 minus 0 to 4 gives -2 to 2 on each axis.
        target.h = short(target.h + 2 - int32_t(SubRandom() % 5));
        target.v = short(target.v + 2 - int32_t(SubRandom() % 5));
    }
    const Rect& room = placement::Room().levelRect;
    Rect area = {short(room.top + 64), short(room.left + 32), short(room.bottom - 96),
                 short(room.right - 32)};
    // Clamped after every branch, so a jump near the border is cut short and the stored target
    // stays inside the area.
    ContainPoint(&target, &area);
    m.targetH = target.h;
    m.targetV = target.v;
    pests::CentreWithParts(m, m.momentum.h, m.momentum.v);
    m.facing = CentreH(HERO.rect) < CentreH(m.rect) ? -1 : 1;
    m.flipH = m.facing == -1 ? 1 : 0;
    CalculateMoveDelta(m);
}
