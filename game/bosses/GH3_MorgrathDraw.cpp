// The final boss's drawing (seated, risen behind or in front of the hero,
// his health meter) and the loading of his sounds and musics.
#include "engine/core/QN_StartupGlobals.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_Music.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/bosses/GH3_Mugs.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_DrawerCommon.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomReset.h"

// Slot 0 is filled by LoadMGThrone, slots 5 and 6 by LoadMorgrath; BounceMug plays slot 6.
SndCommand2 morgrathSND[10];
SndCommand2 mgfootstepSND[2];
SndCommand2 mgexplodeSND;
// Holds one of two sounds, chosen by skill level when LoadMorgrath runs.
SndCommand2 mgarmorSND;

namespace {

constexpr int16_t kBarColour = 3;
constexpr int16_t kFrameColour = 9;
constexpr int16_t kBlinkColour = 10;
constexpr int8_t kAdvanced = 3;

// A sprite or part drawn plainly from a sheet; the boss's sheet exists only
// in the final rooms, so a custom room with his seat draws nothing.
void Plain(PixMapHandle sheet, const SpriteBase& s, const Rect* clip, void* lookup,
           const RGBAColor* tint, uint8_t flipH, int8_t rotation = 0) {
    // With no rectangle for the sprite's current frame there is nothing to copy, so the call draws
    // nothing.
    const Rect* src = StepRect(s);
    if (!sheet || !src)
        return;
    DrawSprite(sheet, buildPMAP, nullptr, src, &s.drawRect, clip, 1, -1, lookup, tint, flipH, 0,
               rotation);
}

void DrawRisen(uint8_t inFront) {
    const SpriteGH& mg = MORGRATH;
    // toggle parts the risen boss from the seated one, which DrawMorgrath_Sitting draws, so he
    // appears in one form only. drawInFront must be exactly 0 or 1: any other value matches
    // neither DrawMorgrath_Back nor DrawMorgrath.
    if (!mg.on || !mg.toggle || mg.drawInFront != inFront)
        return;
    Plain(morgrathPMAP, mg, &viewRECT, mg.colorTable, &mg.tint, uint8_t(mg.flipH));
}

// A rectangle with its corners cut by the radius: the meter's rounded frame.
void PaintRounded(const Rect& r, short radius) {
    // The two overlapping rectangles leave a square of cut x cut pixels bare at each corner;
    // radius 4 leaves 2 x 2.
    const short cut = short(radius / 2);
    const Rect wide = {short(r.top + cut), r.left, short(r.bottom - cut), r.right};
    const Rect tall = {r.top, short(r.left + cut), r.bottom, short(r.right - cut)};
    PaintRect(&wide);
    PaintRect(&tall);
}

void FrameRounded(const Rect& r, short radius) {
    const short cut = short(radius / 2);
    // Lines colour the pixel right of and below their coordinates, so the last row and column
    // inside the rectangle lie one short of its right and bottom.
    const short right = short(r.right - 1);
    const short bottom = short(r.bottom - 1);
    // Eight strokes clockwise from the top left, the slanted ones crossing the corners
    // PaintRounded leaves bare, and back to the start.
    MoveTo(short(r.left + cut), r.top);
    LineTo(short(right - cut), r.top);
    LineTo(right, short(r.top + cut));
    LineTo(right, short(bottom - cut));
    LineTo(short(right - cut), bottom);
    LineTo(short(r.left + cut), bottom);
    LineTo(r.left, short(bottom - cut));
    LineTo(r.left, short(r.top + cut));
    LineTo(short(r.left + cut), r.top);
}

} // namespace

void DrawMorgrath_Sitting() {
    TraceDraw("DrawMorgrath_Sitting");
    // Local cursors: drawing leaves the tables' cursors to the logic.
    for (int i = kLifts - 1; i >= 0; --i) {
        // The throne tops come first, so the boss covers them. They are drawn even when he is off
        // or risen, because that test comes after the loop.
        const SpriteGH& top = _LIFT[i];
        if (top.on && top.action == FrameId::mgthroneTopFRAME)
            Plain(top.pixMap, top, &top.drawClip, nullptr, nullptr, 0);
    }
    const SpriteGH& mg = MORGRATH;
    if (!mg.on || mg.toggle)
        return;
    Plain(morgrathPMAP, mg, &viewRECT, nullptr, nullptr, uint8_t(mg.flipH));
    // The two parts go over the body and share its flip, so they turn with him.
    for (int i = 0; i < 2; ++i)
        if (mg.parts[uint32_t(i)].on)
            Plain(morgrathPMAP, mg.parts[uint32_t(i)], &viewRECT, nullptr, nullptr,
                  uint8_t(mg.flipH));
}

void DrawMorgrath_Back() {
    TraceDraw("DrawMorgrath_Back");
    DrawRisen(0);
}

void DrawMorgrath() {
    TraceDraw("DrawMorgrath");
    DrawRisen(1);
}

void DrawMGHealth() {
    TraceDraw("DrawMGHealth");
    const Rect& health = statusBAR.healthRect;
    // As large as the hero's own health rectangle, but with its top left corner at x 22, y 8.
    const Rect meter = {8, 22, short(8 + health.bottom - health.top),
                        short(22 + health.right - health.left)};
    Rect bar = {short(meter.top + 5), short(meter.left + 5 + 20), short(meter.bottom - 5),
                short(meter.right - 5)};
    // Multiplied before dividing, as health / 100 alone would be 0 below full health. A 200 px bar
    // at health 45 becomes 90 px. MG_Health keeps health within 0 to 100, so the bar never
    // outgrows the meter.
    bar.right = short(bar.left + (bar.right - bar.left) * MORGRATH.health / 100);
    // Two pixels wider than the full bar on every side, so a gap shows between bar and outline.
    const Rect frame = {short(meter.top + 3), short(meter.left + 3 + 20), short(meter.bottom - 3),
                        short(meter.right - 3)};
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PaintRounded(frame, 4);
    ForeClut(kBarColour);
    PaintRect(&bar);
    // The blink colour appears only at health 0 and while mghealthBlink is below 3.
    ForeClut(mghealthBlink < 3 && MORGRATH.health == 0 ? kBlinkColour : kFrameColour);
    FrameRounded(frame, 4);
    // Black goes back into buildPMAP's port before the earlier port returns, so the outline's
    // colour does not stay behind there.
    RGBForeColor(&blackRGB);
    PopPort();
}

void LoadMGThrone() {
    LoadGHSound(&morgrathSND[0], "Morgrath/Throne Topple");
}

// Needed where only the throne's sound was loaded: DisposeMorgrath releases slot 0 too, but
// returns early unless mgLoaded is set.
void DisposeMGThrone() {
    DisposeSound(&morgrathSND[0]);
}

void LoadMorgrath() {
    LoadGHSound(&morgrathSND[5], "Morgrath/MG Throw");
    LoadGHSound(&morgrathSND[6], "Morgrath/Mug Bounce");
    LoadGHSound(&mgfootstepSND[0], "Morgrath/MG Footstep A");
    LoadGHSound(&mgfootstepSND[1], "Morgrath/MG Footstep B");
    LoadGHSound(&mgexplodeSND, "Morgrath/MG Explode");
    // Must match the ending MG_Defeat picks by the same skill test: DefeatEffect plays it with the
    // burst, MG_Laugh with the laugh.
    LoadGHSound(&mgarmorSND,
                heroFILE.SkillLevel() == kAdvanced ? "Morgrath/MG Armor" : "Morgrath/MG Wins");
    // Outside the throne room mainMUSIC is the track that StartChaseMusic brings in during the
    // ending.
    LoadMusicFile(&mainMUSIC,
                  IsLevel("Morgrath's Throne Room"_p) ? "Morgrath.ogg" : "Armor Chase.ogg");
    LoadMusicFile(&altMUSIC, "The End.ogg");
    altMUSIC.loop = 0; // the closing music plays once
    mgLoaded = 1;
}

void DisposeMorgrath() {
    // Makes a repeated call, or one without a load before it, do nothing.
    if (!mgLoaded)
        return;
    DisposeSound(&morgrathSND[0]);
    DisposeSound(&morgrathSND[5]);
    DisposeSound(&morgrathSND[6]);
    DisposeSound(&mgfootstepSND[0]);
    DisposeSound(&mgfootstepSND[1]);
    DisposeSound(&mgexplodeSND);
    DisposeSound(&mgarmorSND);
    mgLoaded = 0;
}

void DrawMugs() {
    TraceDraw("DrawMugs");
    // Counts with its own index, because mugNum belongs to MoveMugs and BounceMug.
    for (int i = kMugs - 1; i >= 0; --i) {
        const SpriteGH& mug = _MUG[i];
        if (mug.on)
            Plain(morgrathPMAP, mug, &mug.drawClip, nullptr, nullptr, uint8_t(mug.flipH),
                  int8_t(mug.angle));
    }
}
