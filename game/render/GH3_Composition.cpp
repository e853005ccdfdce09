/*
 * Draws one picture back to front into buildPMAP, either from the live view or from one saved
 * earlier in the tick. The tick hooks save the view after the first camera step and record where
 * the level finally stopped. DrawGameView swaps the saved view into the level and the scroll
 * globals, composes, and swaps the live one back, so the drawers need not know which view they
 * show. The hooks have to run in the order start, keep, end.
 */
#include "game/render/GH3_Composition.h"

#include <cmath>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_RectUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_DrawHero.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_Drawers.h"
#include "game/render/GH3_EnemyDrawers.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_ScrollForeground.h"
#include "game/render/GH3_SkyDraw.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/world/GH3_RoomEntry.h"

extern Level mainLEVEL;

namespace {

// (65535, 65535, 50000) as 5-5-5.
constexpr int32_t kFlashColor = 0x7FF8;

// The view as the first camera step of the last tick left it, with what
// follows the scroll: the in-between picture shows it.
struct ViewState {
    // CurrentView fills these fields by position, so their order must match its initialiser list.
    int16_t levelX, levelY, prevLevelX, prevLevelY, oldX, oldY;
    Rect viewRect, actionRect, drawRect;
    int16_t mountainsLOC, mountainsOffset, treeOffsetH;
    int32_t shownH, shownV;
};

ViewState inBetweenView;
// True from KeepInBetweenView until a picture has used the view or the next tick starts.
bool inBetweenKept = false;
// Where the tick left the level: a picture drawn with the level elsewhere
// (a room just built, a test's own scroll) shows it as it is.
int16_t tickEndX = 0;
int16_t tickEndY = 0;

ViewState CurrentView() {
    const SkyMap& sky = mainLEVEL.skyMap;
    return ViewState{
        mainLEVEL.levelX,   mainLEVEL.levelY, mainLEVEL.prevLevelX, mainLEVEL.prevLevelY,
        levelOldX,          levelOldY,        mainLEVEL.viewRect,   mainLEVEL.actionRect,
        mainLEVEL.drawRect, mountainsLOC,     mountainsOffset,      treeOffsetH,
        sky.shownH,         sky.shownV};
}

// Has to write back every field CurrentView reads: one left out would keep its in-between value
// after the picture and carry it into the next tick.
void ShowView(const ViewState& v) {
    mainLEVEL.levelX = v.levelX;
    mainLEVEL.levelY = v.levelY;
    mainLEVEL.prevLevelX = v.prevLevelX;
    mainLEVEL.prevLevelY = v.prevLevelY;
    levelOldX = v.oldX;
    levelOldY = v.oldY;
    mainLEVEL.viewRect = v.viewRect;
    mainLEVEL.actionRect = v.actionRect;
    mainLEVEL.drawRect = v.drawRect;
    mountainsLOC = v.mountainsLOC;
    mountainsOffset = v.mountainsOffset;
    treeOffsetH = v.treeOffsetH;
    mainLEVEL.skyMap.shownH = v.shownH;
    mainLEVEL.skyMap.shownV = v.shownV;
}

// The layer must be 0 to 7, as it indexes kNames unchecked.
void DrawLayer(short layer) {
    static const char* const kNames[] = {"Level::Draw(0)", "Level::Draw(1)", "Level::Draw(2)",
                                         "Level::Draw(3)", "Level::Draw(4)", "Level::Draw(5)",
                                         "Level::Draw(6)", "Level::Draw(7)"};
    TraceDraw(kNames[layer]);
    mainLEVEL.Draw(layer);
}

// A flash over a status-bar box: the box and a glow around it restored,
// the item redrawn, then lit in the flash colour at alpha count and the
// glow over it at half that.
void DrawStatusFlash(const Rect& box, uint8_t count, bool lives) {
    RGBAColor local;
    local.Reset();
    local.a = count;
    const Rect& glowFrame = glowFRAME[0].frameRect;
    // Three quarters of the glow frame, fraction dropped: a frame 50 wide gives 37. rectW and
    // rectH are shared variables, so their earlier values are lost here.
    rectW = int16_t(std::trunc(float(glowFrame.right - glowFrame.left) * 0.75f));
    rectH = int16_t(std::trunc(float(glowFrame.bottom - glowFrame.top) * 0.75f));
    Rect glow;
    // Centres the glow on the box: for a box from 100 to 140 and rectW 37, left is 100 + 20 - 18 =
    // 102 and right is 139.
    glow.left = int16_t(box.left + (box.right - box.left) / 2 - rectW / 2);
    glow.top = int16_t(box.top + (box.bottom - box.top) / 2 - rectH / 2);
    glow.right = int16_t(glow.left + rectW);
    glow.bottom = int16_t(glow.top + rectH);
    // Both areas are copied back from backPMAP before anything is redrawn. The copies must come
    // first, as they overwrite whatever buildPMAP holds there.
    CopyBits(backPMAP, buildPMAP, &glow, &glow, 0, nullptr);
    CopyBits(backPMAP, buildPMAP, &box, &box, 0, nullptr);
    if (lives) {
        DisplayLives(0);
        DisplayScore();
        // The icon is copied at its own size, into the box's icon square.
        Rect icon;
        GetStatusIconRect(&icon, &box);
        spriteBLITS->copySpriteRGB(otherPMAP, buildPMAP, nullptr, &lifePICT, &icon, nullptr, 1,
                                   kFlashColor, nullptr, &local, 0, 0, 0, nullptr, nullptr,
                                   nullptr);
    } else {
        DrawLevelName();
        DisplayScore();
        DisplaySkill();
    }
    // The same colour record is reused, so the alpha is lowered only after the icon has been drawn
    // with the full count. The halving drops the remainder: 255 gives 127, and 1 gives 0.
    local.a = uint16_t(count / 2);
    CopyScaleSpriteRGB(skyStuffPMAP, buildPMAP, nullptr, &glowFrame, &glow, nullptr, 0, kFlashColor,
                       nullptr, &local, 0, 0, 0, nullptr, GetPixMapAlpha(skyStuffPMAP), nullptr);
}

// The glow values are only read here, not counted down; 0 means no flash.
void DrawFlashes() {
    if (statusBAR.livesGlow != 0) {
        TraceDraw("LivesFlash");
        DrawStatusFlash(statusBAR.livesRect, statusBAR.livesGlow, true);
    }
    if (statusBAR.scoreGlow != 0) {
        TraceDraw("ScoreFlash");
        DrawStatusFlash(statusBAR.scoreRect, statusBAR.scoreGlow, false);
    }
}

// The order of calls is the depth order: a later drawer covers an earlier one where they overlap.
// Moving a call changes what hides what.
void Compose() {
    TraceDraw("SetSpriteDrawRects_GH");
    // Runs before the first drawer, and after DrawGameView has chosen the view, because the draw
    // rectangles depend on the view's position.
    SetSpriteDrawRects_GH();
    for (short layer = 0; layer <= 4; ++layer)
        DrawLayer(layer);
    DrawSunMoon();
    // shadowMode is shared with the drawing front-ends. It has to be back at 0 before the ordinary
    // pass, or that pass would draw shadows again.
    shadowMode = 1;
    DrawTreasure(0);
    shadowMode = 0;
    DrawTreasure(0);
    DrawLayer(5);
    if (CATAPULT.active) {
        shadowMode = 1;
        DrawFreeSprite(&CATAPULT, 1);
        shadowMode = 0;
        DrawFreeSprite(&CATAPULT, 1);
    }
    DrawFireplace_A();
    DrawShadows();
    DrawRopeWinch();
    // The hero has three possible places in the order: here at ending stage 1, before the torches
    // with behindFlag set, and otherwise after DrawMugs. The endStage tests further down keep him,
    // and Tavrin, from being drawn twice.
    const bool endStage = holvikEndSTAGE == 1;
    if (endStage) {
        DrawTavrin();
        DrawHero();
    }
    DrawMorgrath_Sitting();
    DrawChandelier();
    DrawItems(0);
    DrawLayer(6);
    DrawFlashes();
    DrawFireplace_B();
    if (HERO.behindFlag && !endStage)
        DrawHero();
    DrawTorches(&viewRECT);
    DrawWizard();
    DrawTraps(0);
    DrawDoor();
    DrawBarrier();
    DrawSwitch();
    DrawClouds();
    DrawSkullJaw();
    DrawWeaponsA();
    DrawLifts();
    DrawHenchmen();
    DrawEnemies();
    DrawRopes();
    if (!endStage)
        DrawTavrin();
    DrawMorgrath_Back();
    DrawMugs();
    if (!HERO.behindFlag && !endStage)
        DrawHero();
    DrawTreasure(1);
    DrawItems(1);
    DrawMorgrath();
    if (cataBOWL.active)
        DrawFreeSprite(&cataBOWL, 1);
    DrawBoulders();
    DrawGargoyle();
    DrawExtras();
    DrawTraps(1);
    DrawEyes();
    DrawWeaponsB();
    DrawWater();
    DrawRocks();
    DrawLights();
    DrawSparks();
    DrawSkyClouds();
    DrawScrollingForeground();
    DrawLayer(7);
    DrawTowerClock();
    // The mirror flips pixels already drawn, so it must follow the room's layers and objects. The
    // health display, letterbox and frame rate come after it and are not mirrored.
    if (heroFILE.videoFlipH) {
        TraceDraw("FlipPixels");
        FlipPixels(buildPMAP, &viewRECT);
    }
    if (MORGRATH.on)
        DrawMGHealth();
    DrawLetterbox();
    TraceDraw("DrawFPS");
    DrawFPS();
}

} // namespace

void DrawGameView() {
    // The saved view is used only if the level still stands where the tick left it. If a tick
    // ended at levelX 300 and a newly built room put it at 0, the picture shows 0.
    const bool inBetween = fpsInterpolate && inBetweenKept && mainLEVEL.levelX == tickEndX &&
                           mainLEVEL.levelY == tickEndY;
    // Taken before ShowView overwrites the live values; it is the only copy they can be restored
    // from.
    const ViewState logicView = CurrentView();
    if (inBetween)
        ShowView(inBetweenView);
    Compose();
    if (inBetween) {
        ShowView(logicView);
        // One picture uses the saved view up, so the next one drawn before another tick shows the
        // final view.
        inBetweenKept = false;
    }
}

void StartTickForDrawing() {
    ClearMoveDeltas();
    // Drops a view that no picture used, so it cannot appear after this tick.
    inBetweenKept = false;
}

void KeepInBetweenView() {
    // A copy by value: the second camera step can move the level without changing it.
    inBetweenView = CurrentView();
    inBetweenKept = true;
}

void EndTickForDrawing() {
    // The position after the tick's last camera step, which DrawGameView compares with the level's
    // position at drawing time.
    tickEndX = mainLEVEL.levelX;
    tickEndY = mainLEVEL.levelY;
    HeroDrawingTickEnd();
    SparksTickEnd();
    LasersTickEnd();
    WaterTickEnd();
    WizardTickEnd();
    TakeDrawDeltas();
}
