#include "game/render/GH3_RenderStandIns.h"

#include "engine/blit/QN_SpriteBlit.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_SpriteDraw.h"

namespace {

void DrawSprite(SpriteClass& s, const Rect* clip, PixMapHandle alpha) {
    const Frame* frame = s.GetFrame(s.frameIndex);
    if (!s.on || !frame || !s.pixMap)
        return;
    s.SetDrawRect();
    CopySpriteRGB(s.pixMap, buildPMAP, nullptr, &frame->frameRect, &s.drawRect, clip, 1, -1,
                  nullptr, nullptr, uint8_t(s.flipH), 0, 0, nullptr, alpha, nullptr);
}

} // namespace

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawFireplace_A() {
    TraceDraw("DrawFireplace_A");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawFireplace_B() {
    TraceDraw("DrawFireplace_B");
}

// Stand-in: game view composition.
void DrawRopeWinch() {
    TraceDraw("DrawRopeWinch");
}

// Stand-in: object drawers.
void DrawChandelier() {
    TraceDraw("DrawChandelier");
}

// Stand-in: enemy and boss drawers.
void DrawWizard() {
    TraceDraw("DrawWizard");
}

// Stand-in: object drawers.
void DrawBarrier() {
    TraceDraw("DrawBarrier");
}

// Stand-in: switches and clocks.
void DrawSwitch() {
    TraceDraw("DrawSwitch");
}

// Stand-in: object drawers.
void DrawClouds() {
    TraceDraw("DrawClouds");
}

// Stand-in: enemy and boss drawers.
void DrawSkullJaw() {
    TraceDraw("DrawSkullJaw");
}

// Stand-in: object drawers.
void DrawWeaponsA() {
    TraceDraw("DrawWeaponsA");
}

// Stand-in: object drawers.
void DrawWeaponsB() {
    TraceDraw("DrawWeaponsB");
}

// Stand-in: object drawers.
void DrawLifts() {
    TraceDraw("DrawLifts");
}

// Stand-in: enemy and boss drawers.
void DrawHenchmen() {
    TraceDraw("DrawHenchmen");
}

// Stand-in: enemy and boss drawers.
void DrawEnemies() {
    TraceDraw("DrawEnemies");
}

// Stand-in: enemy and boss drawers.
void DrawGuards() {
    TraceDraw("DrawGuards");
}

// Stand-in: enemy and boss drawers.
void DrawMutants() {
    TraceDraw("DrawMutants");
}

// Stand-in: object drawers.
void DrawBoulders() {
    TraceDraw("DrawBoulders");
}

// Stand-in: enemy and boss drawers.
void DrawGargoyle() {
    TraceDraw("DrawGargoyle");
}

// Stand-in: trap and effect drawers.
void DrawExtras() {
    TraceDraw("DrawExtras");
}

// Stand-in: enemy and boss drawers.
void DrawEyes() {
    TraceDraw("DrawEyes");
}

// Stand-in: object drawers.
void DrawWater() {
    TraceDraw("DrawWater");
}

// Stand-in: object drawers.
void DrawRocks() {
    TraceDraw("DrawRocks");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawLights() {
    TraceDraw("DrawLights");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawSparks() {
    TraceDraw("DrawSparks");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawSkyClouds() {
    TraceDraw("DrawSkyClouds");
}

// Stand-in: object drawers.
void DrawRock() {
    TraceDraw("DrawRock");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
// The back and front rows (0 and 1) are told apart in the trace.
void DrawTreasure(uint8_t front) {
    TraceDraw(front ? "DrawTreasure(1)" : "DrawTreasure(0)");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawItems(uint8_t front) {
    TraceDraw(front ? "DrawItems(1)" : "DrawItems(0)");
}

// Stand-in: trap and effect drawers.
void DrawTraps(uint8_t front) {
    TraceDraw(front ? "DrawTraps(1)" : "DrawTraps(0)");
}

// Stand-in: object drawers.
void DrawRopes() {
    TraceDraw("DrawRopes");
    DrawMarker();
}

// Stand-in: free-sprite drawing.
void DrawFreeSprite(FreeSprite*, uint8_t) {
    TraceDraw("DrawFreeSprite");
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawDizzyStars(SpriteGH*) {
    TraceDraw("DrawDizzyStars");
}

// Stand-in: object drawers.
void DrawDoor() {
    TraceDraw("DrawDoor");
    // The drawbridge's sheet has no alpha of its own: its key colour is clear.
    DrawSprite(DOOR, &mainRECT, nullptr);
}

// Stand-in: treasure, items, fireplace, sparks, lights, t.
void DrawTorches(const Rect* area) {
    TraceDraw("DrawTorches");
    for (SpriteGH& torch : _TORCH)
        DrawSprite(torch, area, torch.alphaMap);
}
