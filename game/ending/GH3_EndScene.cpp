/*
 * Runs the closing scene: a ship bobbing on a rippling ocean under a scrolling sky while the
 * credits roll up beside it. SetupEndWater, PlaceEndShip and SetupCredits prepare the scene; after
 * that AnimationLoop_End moves the sprites and the credits, GameLoop_End scrolls the sky and runs
 * the fades, and GraphicsLoop_End composes the picture in buildPMAP from back to front. The game's
 * own sprites serve as the cast: DOOR is the hull, BOLT the sails, WINCH the ropes, and the
 * _BOSSPOW slots hold the spray. The layout, ripples, music clock and credits position are shared
 * through endVARS.
 */
#include "game/ending/GH3_EndScene.h"

#include <cstring>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteAlign.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Text.h"
#include "engine/sound/QN_Music.h"
#include "game/ending/GH3_Story.h"
#include "game/ending/GH3_Tavrin.h"
#include "game/hero/GH3_DrawHero.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameClock.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_DrawRects.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SkyDraw.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/world/GH3_LevelMusic.h"
#include "game/world/GH3_RoomReset.h"

extern Level mainLEVEL;

EndVars endVARS;
MomentumPoint shipSrcePoint;
Point shipDestPoint = {0, 0};
uint8_t endScreenDone = 0;
// 1 while the picture fades in or stands at full brightness, -1 once input or a quit has started
// the fade out. GameLoop_End never turns it back to 1.
int8_t endFadeDir = 1;
int8_t scrollDelay = 0;

namespace {

constexpr int16_t kOceanHeight = 144;
constexpr int16_t kRippleStrip = 40;
constexpr int16_t kRippleScale = 256;
constexpr int16_t kBobStep = 8;
constexpr int16_t kWaterlineV = 426;
constexpr int16_t kWaterlineRight = 12;
constexpr int kSprayPerTick = 2;
// The credits roll 26 s into their music.
constexpr int16_t kCreditsStartQuarters = 104;
// The column the credits are centred on, right of the picture's middle at 320.
constexpr int16_t kCreditsCentreH = 496;
constexpr int16_t kTitleSize = 24;
constexpr int16_t kLineSize = 14;
constexpr int16_t kLineStep = 17;
constexpr uint8_t kFadeStep = 4;

// Mac Roman: A5 bullet, D2 D3 (octal 322 323) double quotes, D5 apostrophe.
constexpr const char* kCredits[kCreditLines] = {
    "Gravenhold 3",
    "on the QN Engine",
    "\xA5 The engine",
    "screens, sprites and levels,",
    "sound, music and demos",
    "\xA5 The blitters",
    "grown from one set of templates",
    "\xA5 The platform layer",
    "SDL2 and OpenGL",
    "\xA5 The dialogs",
    "Dear ImGui",
    "\xA5 Pictures and text",
    "PNG, JPEG and FreeType,",
    "set in the DejaVu fonts",
    "\xA5 The music",
    "Ogg Vorbis, played by",
    "the data kit\xD5s own oscillators",
    "\xA5 The sample data",
    "rooms, sheets and sounds",
    "drawn by \322datakit\323 from text",
    "\xA5 Building and testing",
    "CMake, Ninja and GoogleTest",
    "\xA5 The tools",
    "gh3sim, gh3room and qnlevels,",
    "qnres, qnmix and gh3hero",
    "Thank you for playing!",
};

// Takes the edges in the order top, left, bottom, right and narrows them to 16 bits, so callers
// can compute in int.
Rect MakeRect(int top, int left, int bottom, int right) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void OffsetRect16(Rect* r, int dh, int dv) {
    r->left = int16_t(r->left + dh);
    r->right = int16_t(r->right + dh);
    r->top = int16_t(r->top + dv);
    r->bottom = int16_t(r->bottom + dv);
}

// A Point holds v before h, hence the vertical middle comes first here.
Point CentreOf(const Rect& r) {
    return Point{int16_t((r.top + r.bottom) / 2), int16_t((r.left + r.right) / 2)};
}

// Strict comparisons: rectangles that merely share an edge do not meet.
bool Meets(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Sails, rigging, hero and prince on their points of the hull.
void AlignCrew() {
    AlignSprite(&BOLT, 0, &DOOR, 2);
    AlignSprite(&WINCH, 0, &DOOR, 0);
    AlignSprite(&HERO, 6, &DOOR, 6);
    AlignSprite(&TAVRIN, 6, &DOOR, 7);
}

// Two steps of the row or frame flip, 0 and 1: the value changes every
// second tick.
void FlipEverySecondTick(int8_t* value, int16_t* delay) {
    // With a delay of 0 the value flips and the delay becomes 1; the next tick just counts it back
    // to 0. From 0 the value thus reads 1, 1, 0, 0, 1, 1 on successive ticks.
    if (*delay == 0) {
        *value = int8_t(*value == 0 ? 1 : 0);
        *delay = 1;
    } else {
        --*delay;
    }
}

// Moves the hull on every second tick, with animCount as the divider. shipSrcePoint chases
// shipDestPoint, and the hull's rectangle is centred on the chasing point; whatever hangs on the
// hull is then placed anew.
void BobShip() {
    if (DOOR.animCount != 0) {
        --DOOR.animCount;
        return;
    }
    DOOR.animCount = 1;
    if (shipSrcePoint.Aligned(&shipDestPoint)) {
        // On arrival the direction turns and the target moves 8 pixels. PlaceEndShip starts with
        // dirV at 1 and the target on the hull's centre, so the first turn aims 8 pixels up and
        // the next one back at the start height; the target alternates between these two.
        DOOR.dirV = int8_t(-DOOR.dirV);
        shipDestPoint.v = int16_t(shipDestPoint.v + kBobStep * DOOR.dirV);
    } else {
        shipSrcePoint.Update(&shipDestPoint);
    }
    const Point before = CentreOf(DOOR.rect);
    if (const Frame* frame = CurrentFrame(DOOR))
        CenterRectToFrame(&DOOR.rect, shipSrcePoint.h, shipSrcePoint.v, *frame);
    const Point after = CentreOf(DOOR.rect);
    // The parts follow by the distance the hull's centre really moved. Without a current frame the
    // hull stays put, both distances are 0 and the parts stay as well.
    const int dh = after.h - before.h, dv = after.v - before.v;
    for (uint32_t i = 0; i < DOOR.parts.Size(); ++i)
        if (DOOR.parts[i].on)
            OffsetRect16(&DOOR.parts[i].rect, dh, dv);
    // Swaps the waterline shape that DrawEndShip cuts the hull with, in step with the bobbing.
    DOOR.toggle ^= 1;
    AlignCrew();
    // Pulls the four edges of the sails inwards by small random amounts, so that the scaled
    // drawing makes them flutter. It has to follow AlignCrew, which places the sails from the
    // hull.
    BOLT.rect.top = int16_t(BOLT.rect.top + RandomRange(0, 2));
    BOLT.rect.left = int16_t(BOLT.rect.left + RandomRange(0, 2));
    BOLT.rect.bottom = int16_t(BOLT.rect.bottom - RandomRange(0, 2));
    BOLT.rect.right = int16_t(BOLT.rect.right - RandomRange(0, 2));
}

// Puts one drop into the highest free _BOSSPOW slot; when the slots are all taken, no drop is
// launched. The drop starts near point 1 of the hull, scattered by a random offset.
void LaunchSpray() {
    int slot = kBossPows - 1;
    while (slot >= 0 && _BOSSPOW[slot].on)
        --slot;
    if (slot < 0)
        return;
    SpriteGH& drop = _BOSSPOW[slot];
    drop.Reset();
    drop.SetFrame(FrameSetHead(FrameId::hullsplashFRAME));
    drop.action = FrameId::hullsplashFRAME;
    drop.frameIndex = 0;
    drop.animCount = 0;
    drop.DisableParts();
    // A 16.16 factor from 32768 to 65535, that is from half size to just under full size.
    drop.sizeScale = int32_t((SubRandom() & 0x7FFF) + 32768);
    drop.angle = int8_t(RandomRange(0, 4));
    drop.vSpeed = -RandomRange(0, 4);
    drop.hSpeed = -3;
    const int16_t light = int16_t(RandomRange(40, 48));
    drop.tint.r = drop.tint.g = drop.tint.b = light;
    drop.timer = int16_t(RandomRange(16, 32));
    AlignSprite(&drop, 0, &DOOR, 1);
    const int dh = RandomRange(0, 16);
    const int dv = RandomRange(-8, 8);
    OffsetRect16(&drop.rect, dh, dv);
    drop.Activate();
}

void MoveSpray() {
    const Rect picture = MakeRect(0, 0, 480, 640);
    // Also sizes the drops launched earlier in the same tick: LaunchSpray sets sizeScale alone,
    // and the rectangle gets its scaled size here, before the frame is drawn.
    for (int slot = kBossPows - 1; slot >= 0; --slot) {
        SpriteGH& drop = _BOSSPOW[slot];
        if (!drop.on || drop.action != FrameId::hullsplashFRAME)
            continue;
        OffsetRect16(&drop.rect, drop.hSpeed, drop.vSpeed);
        // The speed climbs by 1 a tick until it is 1 and then stays there. A drop launched at -4
        // moves -4, -3, -2, -1 and 0, rising 10 pixels in all, and then sinks one pixel a tick.
        if (drop.vSpeed <= 0)
            ++drop.vSpeed;
        if (drop.animCount == 0) {
            // The timer runs down on every third tick, the first one included. A drop launched
            // with 16 goes out on its 46th tick if it has not left the picture before.
            if (--drop.timer <= 0) {
                drop.on = 0;
                continue;
            }
            drop.animCount = 2;
        } else {
            --drop.animCount;
        }
        const Frame* frame = CurrentFrame(drop);
        if (!frame || drop.sizeScale < 1) {
            drop.on = 0;
            continue;
        }
        const Rect& f = frame->frameRect;
        // Scales the frame's size and keeps the drop's centre: at a scale of 49152, three
        // quarters, a frame 20 pixels wide gives a width of 15. The product is taken in 64 bits so
        // that it cannot overflow.
        const int64_t w = int64_t(f.right - f.left) * drop.sizeScale / 65536;
        const int64_t h = int64_t(f.bottom - f.top) * drop.sizeScale / 65536;
        const Point c = CentreOf(drop.rect);
        drop.rect.left = int16_t(c.h - w / 2);
        drop.rect.right = int16_t(drop.rect.left + w);
        drop.rect.top = int16_t(c.v - h / 2);
        drop.rect.bottom = int16_t(drop.rect.top + h);
        // A drop outside the picture frees its slot for LaunchSpray.
        if (!Meets(drop.rect, picture))
            drop.on = 0;
    }
}

// Draws the title and all lines below it in each frame, centred on their own widths. Port and text
// settings are saved first and restored in reverse order, so later drawing is not affected.
void DrawCredits() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    RGBForeColor(&whiteRGB);
    TextFont(appleChanceryFONT);
    const short textColor = short(grayRGBINDEX[15]);
    const short outline = short(grayINDEX[10]);
    TextSize(kTitleSize);
    ConstStringPtr title = "- Credits -"_p;
    DrawString2(title, short(kCreditsCentreH - StringWidth(title) / 2), endVARS.creditsTop, 0, -1,
                textColor, 0, outline);
    TextSize(kLineSize);
    for (uint32_t i = 0; i < storyTEXT.Size(); ++i) {
        const unsigned char* line = storyTEXT[i];
        // The first line stands 24 pixels below creditsTop and the others follow 17 apart. The
        // last of the 26 lines is at creditsTop + 449, so it is still in the picture when
        // creditsTop stops at 0.
        const short top = short(endVARS.creditsTop + kTitleSize + kLineStep * int(i));
        DrawString2(line, short(kCreditsCentreH - StringWidth(line) / 2), top, 0, -1, textColor, 0,
                    outline);
    }
    RGBForeColor(&blackRGB);
    PopTextParams();
    PopPort();
}

} // namespace

// ---- The ocean -------------------------------------------------------------------------------

void SetupEndWater() {
    // enemyPMAP holds two bands: the untouched ocean picture in rows 0 to 143 and a work copy in
    // rows 144 to 287. On the screen the ocean fills rows 336 to 479, and the band reflected in it
    // is the equally high one above, rows 192 to 335.
    EndVars& e = endVARS;
    e.oceanPictRect = MakeRect(0, oceanRipplePad, kOceanHeight, oceanRipplePad + 640);
    e.oceanRect = MakeRect(480 - kOceanHeight, 0, 480, 640);
    e.oceanWorkRect = e.oceanPictRect;
    OffsetRect16(&e.oceanWorkRect, 0, kOceanHeight);
    e.sceneBandRect = e.oceanRect;
    OffsetRect16(&e.sceneBandRect, 0, -kOceanHeight);
    // Cuts the work copy and the screen's ocean into matching strips 40 pixels high, so that the
    // strips can ripple separately: the first covers screen rows 336 to 375, the second 376 to
    // 415.
    for (int j = 0; j < kEndRipples; ++j) {
        const int top = e.oceanWorkRect.top + kRippleStrip * j;
        e.rippleSrc[j] =
            MakeRect(top, e.oceanWorkRect.left, top + kRippleStrip, e.oceanWorkRect.right);
        const int dstTop = e.oceanRect.top + kRippleStrip * j;
        e.rippleDst[j] = MakeRect(dstTop, 0, dstTop + kRippleStrip, 640);
    }
    ResetEndRipples();
    // The rectangles and ripples are set even without enemyPMAP; just the picture is left out.
    if (!enemyPMAP)
        return;
    PushPort();
    SetPort_(enemyPMAP, nullptr);
    Rect whole = (**enemyPMAP).bounds;
    EraseRect(&whole);
    PopPort();
    PushFile();
    SwitchFile(&grafxFILE);
    Rect area = e.oceanPictRect;
    PlacePicture_Rect(FourCC("PICT"), "Ocean"_p, enemyPMAP, &area, nullptr, nullptr);
    PopFile();
}

// Builds the water in the work copy and draws it strip by strip. In a level it goes into backPMAP,
// limited to the water in view; in the closing scene it goes straight into buildPMAP.
void DrawEndWater(uint8_t inGame) {
    EndVars& e = endVARS;
    PixMapHandle target = inGame ? backPMAP : buildPMAP;
    RgnHandle region = inGame ? viewWaterRGN : nullptr;
    const Rect clip = inGame ? viewWaterRECT : mainRECT;
    if (!enemyPMAP || !target || !buildPMAP)
        return;
    // Restores the plain ocean first: the reflection is blended into the work copy, and without
    // this step it would pile up from frame to frame.
    CopyBits(enemyPMAP, enemyPMAP, &e.oceanPictRect, &e.oceanWorkRect, srcCopy, region);
    // The reflection: what is drawn just above the water line, upside down
    // and half seen.
    CopyScaleSpriteRGB(buildPMAP, enemyPMAP, nullptr, &e.sceneBandRect, &e.oceanWorkRect,
                       &e.oceanWorkRect, 0, -1, nullptr, TempRGBA(32, 32, 32, 16), 0, 1, 0, nullptr,
                       nullptr, nullptr);
    // A single unrippled copy laid under the strips on request; the flag is cleared here, so it
    // has to be set again for another one.
    if (waterEdgesFIX) {
        CopyBits(enemyPMAP, target, &e.oceanWorkRect, &e.oceanRect, srcCopy, region);
        waterEdgesFIX = 0;
    }
    for (int j = 0; j < kEndRipples; ++j)
        RippleBits(enemyPMAP, target, nullptr, &e.rippleSrc[j], &e.rippleDst[j], &clip,
                   &e.ripples[j], nullptr, 1);
    // In a level the strips went to backPMAP, so the finished water still has to be brought over
    // to buildPMAP.
    if (inGame) {
        Rect src = e.oceanRect, dst = e.oceanRect, levelClip = viewWaterRECT;
        mainLEVEL.CopyTempSpriteRGB(backPMAP, buildPMAP, nullptr, &src, &dst, &levelClip, 0, -1,
                                    nullptr, nullptr, 0, 0, 0, nullptr, nullptr, nullptr, 0,
                                    nullptr, 1);
    }
}

void ResetEndRipples() {
    for (int j = 0; j < kEndRipples; ++j) {
        RippleInfo& ripple = endVARS.ripples[j];
        ripple.Init();
        // The limit grows towards the bottom of the picture: 1 for the strip at the horizon, 2 for
        // the next one down.
        ripple.limit = int16_t(j + 1);
        ripple.scale = kRippleScale;
    }
}

void AnimateEndWater() {
    for (RippleInfo& ripple : endVARS.ripples)
        AdvanceRipple(&ripple);
}

// A ship sprite reset onto the first frame of its set, still and without
// parts; the caller places and activates it.
static void StartOnFirstFrame(SpriteGH& s, int16_t frameSet) {
    s.Reset();
    s.SetFrame(FrameSetHead(frameSet));
    s.action = frameSet;
    s.frameIndex = 0;
    s.animCount = 0;
    s.DisableParts();
}

// ---- The ship ------------------------------------------------------------------------------

void PlaceEndShip() {
    // Hull and sails are set up just when they are off, so a repeated call does not restart the
    // bobbing. Ropes, hero and prince are rebuilt on each call. The hull comes first because the
    // others are aligned to it.
    if (!DOOR.on) {
        StartOnFirstFrame(DOOR, FrameId::endshipFRAME);
        if (const Frame* frame = CurrentFrame(DOOR)) {
            const Rect& f = frame->frameRect;
            DOOR.rect = MakeRect(0, 0, f.bottom - f.top, f.right - f.left);
            OffsetRect16(&DOOR.rect, 16, -16);
        }
        DOOR.dirV = 1;
        DOOR.Activate();
        shipSrcePoint.Reset();
        const Point centre = CentreOf(DOOR.rect);
        shipSrcePoint.h = centre.h;
        shipSrcePoint.v = centre.v;
        shipSrcePoint.accelV = 1;
        // With the target on the chasing point, the first moving tick of BobShip counts as an
        // arrival and picks the first real target.
        shipDestPoint = centre;
    }
    if (!BOLT.on) {
        StartOnFirstFrame(BOLT, FrameId::sailsFRAME);
        AlignSprite(&BOLT, 0, &DOOR, 2);
        BOLT.Activate();
        DOOR.linkedSprite = &BOLT;
    }
    StartOnFirstFrame(WINCH, FrameId::shipropesFRAME);
    AlignSprite(&WINCH, 0, &DOOR, 0);
    WINCH.Activate();

    HERO.Reset();
    HERO.SetFrame(FrameSetHead(FrameId::stanceFRAME));
    HERO.action = FrameId::stanceFRAME;
    HERO.animCount = 0;
    HERO.DisableParts();
    // The hero is set up by hand because he stands on frame 2 of his set rather than on the first.
    // It is chosen before he is aligned to the hull.
    HERO.frameIndex = 2;
    AlignSprite(&HERO, 6, &DOOR, 6);
    HERO.colorTable = heroFILE.colorTable;
    HERO.Activate();

    TAVRIN.Reset();
    TAVRIN.SetFrame(FrameSetHead(FrameId::tavrinstanceFRAME));
    TAVRIN.action = FrameId::tavrinstanceFRAME;
    TAVRIN.frameIndex = 0;
    TAVRIN.animCount = 0;
    TAVRIN.DisableParts();
    AlignSprite(&TAVRIN, 6, &DOOR, 7);
    TAVRIN.drawInFront = 1;
    TAVRIN.Activate();
}

// Draws the ship from back to front: sails, hero, hull, prince, the water over the lower hull, the
// ropes and last the spray. DrawEndWater must have run before, as the ocean is read back from
// buildPMAP.
void DrawEndShip() {
    EndVars& e = endVARS;
    if (!buildPMAP || !savePMAP || !otherPMAP)
        return;
    // Keeps the water as it is without the ship. It is used twice below, to cover the lower hull
    // and to colour the spray.
    CopyBits(buildPMAP, savePMAP, &e.oceanRect, &e.oceanRect, srcCopy, nullptr);
    PixMapHandle shipAlpha = GetPixMapAlpha(otherPMAP);
    if (BOLT.on && BOLT.action == FrameId::sailsFRAME)
        if (const Frame* frame = CurrentFrame(BOLT))
            spriteBLITS->scaleSpriteRGB(otherPMAP, buildPMAP, nullptr, &frame->frameRect,
                                        &BOLT.drawRect, &mainRECT, 1, -1, nullptr, nullptr,
                                        BOLT.flipH, 0, 0, nullptr, shipAlpha, nullptr);
    DrawHero();
    if (DOOR.on && DOOR.action == FrameId::endshipFRAME) {
        if (const Frame* frame = CurrentFrame(DOOR))
            spriteBLITS->copySpriteRGB(otherPMAP, buildPMAP, nullptr, &frame->frameRect,
                                       &DOOR.drawRect, &mainRECT, 1, -1, nullptr, nullptr,
                                       DOOR.flipH, 0, 0, nullptr, shipAlpha, nullptr);
        DrawTavrin();
        // The lower hull under the water: the water drawn back over it,
        // stencilled by one of two waterline shapes.
        const Rect& mask = hullMaskPICT[0];
        const int w = mask.right - mask.left, h = mask.bottom - mask.top;
        // Centres the waterline shape on row 426, 12 pixels right of the hull's middle. The size
        // is taken from shape 0 also when shape 1 is drawn, so both need the same size.
        const int centreH = (DOOR.drawRect.left + DOOR.drawRect.right) / 2 + kWaterlineRight;
        Rect line = MakeRect(kWaterlineV - h / 2, centreH - w / 2, kWaterlineV - h / 2 + h,
                             centreH - w / 2 + w);
        spriteBLITS->copySpriteRGB(savePMAP, buildPMAP, otherPMAP, &line, &line, &mainRECT, 0, -1,
                                   nullptr, TempRGBA(32, 32, 32, 20), 0, 0, 0,
                                   &hullMaskPICT[DOOR.toggle & 1], nullptr, nullptr);
    }
    if (WINCH.on && WINCH.action == FrameId::shipropesFRAME)
        if (const Frame* frame = CurrentFrame(WINCH))
            spriteBLITS->copySpriteRGB(otherPMAP, buildPMAP, nullptr, &frame->frameRect,
                                       &WINCH.drawRect, &mainRECT, 1, -1, nullptr, nullptr,
                                       WINCH.flipH, 0, 0, nullptr, shipAlpha, nullptr);
    const Rect splash = hullsplashFRAME[0].frameRect;
    // Fills the splash image in otherPMAP with a patch from the top left corner of the saved
    // ocean. The drops thus take the colours of the current water, while their outline comes from
    // shipAlpha. The patch is renewed in each frame and overwrites what that image held.
    Rect from =
        MakeRect(e.oceanRect.top, e.oceanRect.left, e.oceanRect.top + (splash.bottom - splash.top),
                 e.oceanRect.left + (splash.right - splash.left));
    CopyBits(savePMAP, otherPMAP, &from, &splash, srcCopy, nullptr);
    for (int slot = kBossPows - 1; slot >= 0; --slot) {
        const SpriteGH& drop = _BOSSPOW[slot];
        if (!drop.on || drop.action != FrameId::hullsplashFRAME)
            continue;
        spriteBLITS->scaleSpriteRGB(otherPMAP, buildPMAP, nullptr, &splash, &drop.drawRect,
                                    &mainRECT, 1, -1, nullptr, &drop.tint, drop.flipH, 0,
                                    drop.angle, nullptr, shipAlpha, nullptr);
    }
}

// ---- The credits ---------------------------------------------------------------------------

void SetupCredits() {
    // The credits take over the story's text array, which DrawCredits reads back.
    storyTEXT.ManualInit(kCreditLines);
    storyTEXT.SetName("storyTEXT"_p, -1);
    for (uint32_t i = 0; i < kCreditLines; ++i) {
        const size_t length = std::strlen(kCredits[i]);
        // Stored as Pascal strings, the length in byte 0 and the text from byte 1 without a
        // terminator: the first line, 12 characters long, has 12 in byte 0. One length byte allows
        // at most 255 characters.
        storyTEXT[i][0] = uint8_t(length);
        std::memcpy(&storyTEXT[i][1], kCredits[i], length);
    }
    // Just below the 480 rows of the picture, so nothing shows until the credits roll.
    endVARS.creditsTop = 480;
}

// Follows the music's own position, so that the scene keeps time with what is heard. With no music
// loaded or in a headless run it falls back to the local clock, which does not count from the
// start of the scene.
double EndMusicSeconds() {
    if (mainMUSIC.fileName[0] != 0 && !PlatformIsHeadless())
        return mainMUSIC.player.GetTime();
    return double(LocalMicroseconds()) / 1e6;
}

// ---- The loops -----------------------------------------------------------------------------

void AnimationLoop_End() {
    SetSpriteOldRects();
    AnimateStars();
    // The hero flips between two values of facing, the prince between two frames; both use their
    // animCount as the delay.
    FlipEverySecondTick(&HERO.facing, &HERO.animCount);
    FlipEverySecondTick(&TAVRIN.frameIndex, &TAVRIN.animCount);
    AnimateEndWater();
    if (DOOR.on && DOOR.action == FrameId::endshipFRAME) {
        BobShip();
        // The deltas are taken after BobShip has put the hull and all that is aligned to it in
        // their new places.
        CalculateMoveDelta(DOOR);
        CalculateMoveDelta(BOLT);
        CalculateMoveDelta(WINCH);
        CalculateMoveDelta(HERO);
        CalculateMoveDelta(TAVRIN);
        for (int n = 0; n < kSprayPerTick; ++n)
            LaunchSpray();
    }
    MoveSpray();
    // musicQuarters counts quarter seconds, so 104 is 26 s. The flag stays set after the count has
    // moved on; the credits then rise one pixel a tick and reach the top after 480 ticks.
    if (endVARS.musicQuarters == kCreditsStartQuarters)
        endVARS.creditsRolling = 1;
    if (endVARS.creditsRolling && endVARS.creditsTop > 0)
        --endVARS.creditsTop;
}

void GameLoop_End() {
    DayNightProcess();
    // Moves the sky one pixel to the left on every second tick.
    if (scrollDelay == 0) {
        endVARS.skyLayer.Scroll(-1, 0);
        scrollDelay = 1;
    } else {
        --scrollDelay;
    }
    if (endFadeDir == 1) {
        if (Brightness_GL() <= 254)
            Brighter_GL(kFadeStep);
    } else {
        // The music's volume follows the brightness down, so both reach 0 together. At 4 a tick a
        // fade from 255 takes about 64 ticks, and endScreenDone is raised at its end.
        Darker_GL(kFadeStep);
        SetMusicVolume(&mainMUSIC, Brightness_GL());
        if (Brightness_GL() == 0)
            endScreenDone = 1;
    }
    // A quit asked for meanwhile ends the credits as input does; the end
    // screen's close keeps it for the program.
    if (AnyInput() || applQUIT)
        endFadeDir = -1;
}

// The order matters: the sky, the sun and the moon must be in buildPMAP before DrawEndWater
// mirrors the band above the ocean, and the water must be there before DrawEndShip saves it.
void GraphicsLoop_End() {
    const ScrollLayer& sky = endVARS.skyLayer;
    CopyBits(scenePMAP, buildPMAP, &sky.sourceA, &sky.destA, srcCopy, nullptr);
    // The second piece fills the gap left where the scrolled sky wraps round; it is empty, and
    // skipped, when one piece is enough.
    if (sky.sourceB.right > sky.sourceB.left)
        CopyBits(scenePMAP, buildPMAP, &sky.sourceB, &sky.destB, srcCopy, nullptr);
    SetSpriteDrawRects_GH();
    DrawSunMoon();
    DrawEndWater(0);
    DrawEndShip();
    DrawCredits();
    DrawFPS();
    FlushToScreen_GH();
    // Toggled after the frame is out, so that the setting stays the same while one frame is
    // composed and alternates between frames.
    if (PREFS.option[Preferences::kEnhancedFPS])
        fpsInterpolate = !fpsInterpolate;
}
