#include "game/render/GH3_EnemyDrawers.h"

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_SpriteDraw.h"

void DrawDeathRats(int8_t alpha) {
    for (int slot = kPests - 1; slot >= 0; --slot) {
        SpriteGH& rat = _PEST[slot];
        if (!rat.on || rat.action != FrameId::ratwalkFRAME)
            continue;
        const Frame* frame = rat.GetFrame(rat.frameIndex);
        if (!frame)
            continue;
        DrawSpriteAlpha(enemyPMAP, buildPMAP, nullptr, &frame->frameRect, &rat.drawRect,
                        &rat.drawClip, 1, -1, rat.colorTable,
                        TempRGBA(32, 32, 32, uint16_t(alpha < 0 ? 0 : alpha)), uint8_t(rat.flipH),
                        0, 0, nullptr, nullptr);
    }
}
