/*
 * Runs small developer tools by name from a table, and measures frame rate with two meters, one
 * fired by a loop timer and one with a loop of its own. The interactive checks, over the piece
 * masks and over a textured quad, share one shape: take in events, test for the end, draw into
 * buildPMAP, then flush it to the screen. Both meters feed the time between passes into one
 * smoothed figure and draw it the same way. Their waiting loops also test for a quit request, so a
 * pending quit is not held up by a tool. Ports, the current file and the event record are pushed
 * before use and popped afterwards, in matching pairs.
 */
#include "game/shell/GH3_DevTools.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_ProgramUtils.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FreeRect.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameView.h"
#include "game/shell/GH3_AppHooks.h"

uint8_t g_bUIShow = 0;
LoopTimerRef g_hTimerRef = nullptr;
// Neither meter resets this, so a second run starts from the last figure. The old value's share
// shrinks by a tenth a pass and is below a tenth of itself after 22 passes.
double uiFrameAverage = 0;

namespace {

// Key numbers (bit-test numbering) and key codes in an event's message.
constexpr int16_t kEscapeKeyNumber = 50;
constexpr int16_t kSpaceKeyNumber = 54;
// The same key as kEscapeKeyNumber in the other numbering: the key code sits in bits 8 to 15, and
// flipping the low three bits of the code gives the bit-test number. Escape is 0x35 = 53, which
// becomes 50.
constexpr int32_t kEscapeKey = 0x3500;
constexpr int32_t kLeftArrowKey = 0x7B00;
constexpr int32_t kRightArrowKey = 0x7C00;
constexpr int32_t kDownArrowKey = 0x7D00;
constexpr int32_t kUpArrowKey = 0x7E00;

// The magnifier: a 10 x 10 square shown ten times larger at the bottom
// right of the picture, with its cross-hair.
constexpr int16_t kLensSide = 10;
// Rect order is top, left, bottom, right: 100 x 100 pixels, ten for each of the kLensSide source
// pixels.
constexpr Rect kLensRect = {380, 540, 480, 640};
// The cross runs through the middle of the enlarged pixel under the pointer. That pixel is at
// offset 5 of the source square, so it covers columns 590 to 599 and rows 430 to 439 of the
// picture.
constexpr int16_t kCrossH = 595;
constexpr int16_t kCrossV = 435;
constexpr int16_t kCrossLength = 100;

constexpr Rect kMeterRect = {0, 0, 64, 64};
constexpr int16_t kMeterH = 4;
constexpr int16_t kMeterV = 16;
constexpr int16_t kMeterWhite = 0;
// How long the loop sleeps while the millisecond clock has not moved.
constexpr uint64_t kClockStepUs = 100;

// Reads both signs of a quit and clears neither, so the request is still pending for the caller
// after a tool's loop has ended on it.
bool QuitAsked() {
    return PlatformQuitAsked() || quitEVENT;
}

// Enlarges from the masks and not from buildPMAP, so the lens does not magnify itself when the
// pointer is over it. The copy covers the last pass's cross-hair, which is why the cross is drawn
// after it.
void ShowLens(PixMapHandle masks) {
    const Point mouse = GetGameMouse();
    const Rect source = {int16_t(mouse.v - kLensSide / 2), int16_t(mouse.h - kLensSide / 2),
                         int16_t(mouse.v + kLensSide / 2), int16_t(mouse.h + kLensSide / 2)};
    const Rect lens = kLensRect;
    // Pixels outside the masks stay as they were under the lens.
    CopyBits(masks, buildPMAP, &source, &lens, srcCopy, nullptr);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&blackRGB);
    MoveTo(kCrossH, lens.top);
    LineTo(kCrossH, int16_t(lens.top + kCrossLength - 1));
    MoveTo(lens.left, kCrossV);
    LineTo(int16_t(lens.left + kCrossLength - 1), kCrossV);
    PopPort();
}

// The four tests are independent, so arrows for two directions can both count in one pass and move
// the pointer diagonally.
void MoveMouseByArrows() {
    if (AutoKeyEvent(kLeftArrowKey))
        OffsetMouse(-1, 0);
    if (AutoKeyEvent(kRightArrowKey))
        OffsetMouse(1, 0);
    if (AutoKeyEvent(kUpArrowKey))
        OffsetMouse(0, -1);
    if (AutoKeyEvent(kDownArrowKey))
        OffsetMouse(0, 1);
}

// One step of the smoothed figure: the passes of the last elapsed
// milliseconds. A pass that took no measurable time leaves it as it was.
void StepAverage(double elapsedMs) {
    // At a steady pass time the figure settles where a tenth of it equals the amount added, which
    // is 1000 / ms. With 20 ms passes each adds 5: from 0 it goes 5, 9.5, 13.55 and on towards 50.
    // The test also keeps a zero out of the division.
    if (elapsedMs > 0)
        uiFrameAverage = uiFrameAverage * 0.9 + 100.0 / elapsedMs;
}

void DrawMeter() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    const Rect square = kMeterRect;
    // Clears the last figure first, or the digits of a longer number would show beside a shorter
    // one.
    EraseRect(&square);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", uiFrameAverage);
    Str255 line;
    CToPStr(text, line);
    DrawString2(line, kMeterH, kMeterV, 0, -1, kMeterWhite);
    PopPort();
}

// Says the text once, then waits for Space to be let go.
void SpeakWhileSpaceHeld(const char* text) {
    // Holding the caller here until the key is up makes one press speak once, however fast the
    // passes are. SystemIdle keeps the key state moving, and a quit request ends the wait with
    // Space still down.
    if (!KeyDown(kSpaceKeyNumber))
        return;
    SpeakString(text);
    while (KeyDown(kSpaceKeyNumber) && !QuitAsked())
        SystemIdle();
}

// The clock in milliseconds at the start of the timer meter's last firing, or at its installation
// before the first one.
double lastFiring = 0;

} // namespace

// ---- The piece masks ----------------------------------------------------------------------------

void PixelCheck() {
    Rect bounds = {0, 0, 480, 640};
    PixMapHandle masks = nullptr;
    // No 2-bit pixel maps exist here: the masks keep their values in 8 bits.
    if (CreatePixMap(8, &masks, &bounds, 0, 1, 1) != noErr)
        return;
    // The picture is looked up in the levels file; the pop makes the earlier current file current
    // again.
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    PlacePicture_Rect(FourCC("PICT"), "\xA5 Piece Masks"_p, masks, &bounds, nullptr, nullptr);
    PopFile();
    // The whole picture is copied once. The loop redraws just the lens, as nothing else in the
    // picture changes.
    CopyBits(masks, buildPMAP, &bounds, &bounds, srcCopy, nullptr);
    ShowInterface();
    while (!QuitAsked()) {
        GetEvent(everyEvent, nullptr);
        if (KeyEvent(kEscapeKey, -1))
            break;
        ShowLens(masks);
        MoveMouseByArrows();
        FlushToScreen_GH();
    }
    HideInterface();
    DestroyPixMap(&masks);
    // Reached by Escape and by a quit request alike, but not when the pixel map could not be made:
    // that return leaves gamePLAY as it was.
    gamePLAY = 0;
}

// ---- Colour tables
// -------------------------------------------------------------------------------

void BuildSkyTransTables() {
    const OSType kClut = FourCC("clut");
    const int16_t tables = ResCount(kClut);
    // Indexed resources count from 1, so the last one is number ResCount. A table that cannot be
    // loaded ends the whole pass, not just its own turn.
    for (int16_t i = 1; i <= tables; ++i) {
        const StoredResource* table = ResGetIndexed(kClut, i);
        if (!table) {
            ErrorDialog("Unable to load clut."_p, ""_p, 0, 1);
            return;
        }
        int16_t id = 0;
        OSType type = 0;
        Str255 name = {0};
        ResGetInfo(table, &id, &type, name);
        // The name fills the ^0 of the question below, so it has to be set before the dialog
        // opens.
        ParamText_(name, nullptr, nullptr, nullptr);
        dlogPARAMS.SetOKString("Save"_p);
        ConfirmDialog("Save sky transparency correction table for 'clut': \"^0?\""_p, 0);
    }
}

// ---- Gradients
// -----------------------------------------------------------------------------------

void DrawGradientRGB(GradientRGB* g, PixMap** pm, Rect* r) {
    if (!g || !pm || !r)
        return;
    // The smallest of the three limits keeps both indexes inside their arrays. With fewer than two
    // stops there is no pair, and nothing is painted.
    const int32_t stops =
        std::min<int32_t>({g->count, int32_t(sizeof g->positions), int32_t(g->colors.Size())});
    const int32_t height = r->bottom - r->top;
    PushPort();
    SetPort_(pm, nullptr);
    for (int32_t i = 0; i + 1 < stops; ++i) {
        // Positions are percentages of the height. In a rectangle 200 high, stops at 25 and 75
        // give rows 50 up to, but not including, 150.
        const int32_t y0 = height * g->positions[i] / 100;
        const int32_t y1 = height * g->positions[i + 1] / 100;
        const RGBColor& from = g->colors[uint32_t(i)];
        const RGBColor& to = g->colors[uint32_t(i + 1)];
        // Two stops at the same position, or in falling order, give no rows here, which also keeps
        // y1 - y0 above zero for the division below.
        for (int32_t y = y0; y < y1; ++y) {
            const int32_t top = r->top + y;
            if (top < r->top || top >= r->bottom)
                continue;
            // How far the row is between the stops, in whole percent from 0 to 99. With rows 50 to
            // 150, row 100 gives 50, and a red going from 0 to 65535 becomes 32767. The second
            // stop's exact colour comes as the first row of the next pair.
            const int32_t t = (y - y0) * 100 / (y1 - y0);
            const RGBColor c = {uint16_t(from.red + (int32_t(to.red) - from.red) * t / 100),
                                uint16_t(from.green + (int32_t(to.green) - from.green) * t / 100),
                                uint16_t(from.blue + (int32_t(to.blue) - from.blue) * t / 100)};
            RGBForeColor(&c);
            const Rect row = {int16_t(top), r->left, int16_t(top + 1), r->right};
            PaintRect(&row);
        }
    }
    RGBForeColor(&blackRGB);
    PopPort();
}

// ---- Room names
// ------------------------------------------------------------------------------------

void TestLevelName() {
    Str63 kept;
    CopyString(levelNAME, kept);
    Str255 name;
    CopyString("Untitled"_p, name);
    // A cancel returns before either name is touched, so there is nothing to put back.
    if (InputDialog("Test level name as:"_p, name, nullptr) != kCommandOK)
        return;
    CopyString(name, levelNAME);
    CopyString(name, mainLEVEL.name);
    DrawLevelName();
    // The old name goes back after the drawing, and nothing here draws it again. Both names get
    // levelNAME's earlier text, so the two are expected to be equal on entry.
    CopyString(kept, levelNAME);
    CopyString(kept, mainLEVEL.name);
}

// ---- The polygon check
// ---------------------------------------------------------------------------------

namespace {

constexpr const char* kPolygonWait = "PolygonTests";
// The checker texture: 8 squares of 8 texels a side, a key-colour hole in
// its middle that mode 1 leaves undrawn.
constexpr int16_t kTextureSide = 64;
constexpr int16_t kSquare = 8;
constexpr uint16_t kKeyColor = 0x7FFF;
constexpr uint16_t kSquareColors[2] = {0x7C00, 0x03E0}; // red, green (1-5-5-5)
constexpr uint16_t kBorderColor = 0x001F;               // blue
// The quad: the texture 2.5 times enlarged, turned 30 degrees about its
// centre, which starts at the picture's centre; the arrows move it 4 pixels
// a pass, through the clip rectangle's edges.
constexpr int16_t kQuadSide = 160;
constexpr short kQuadTurn = 30;
constexpr int16_t kStep = 4;
// Centred on the quad's starting point. Turned 30 degrees, the quad reaches about 109 pixels from
// its centre, so it meets the top or bottom edge after 21 steps of 4 pixels and a side edge after
// 29.
constexpr Rect kPolygonClip = {48, 96, 432, 544};
constexpr short kPolygonPassTicks = 2;
constexpr RGBColor kBackdrop = {0x4000, 0x4000, 0x4000};
constexpr RGBColor kClipOutline = {0xFFFF, 0xFFFF, 0xFFFF};
constexpr RGBColor kQuadOutline = {0xFFFF, 0xFFFF, 0x0000};
constexpr RGBColor kTextureOutline = {0x0000, 0xFFFF, 0xFFFF};

// Writes 16-bit pixels straight into the map's memory, so the map must be 16 bits deep and at
// least kTextureSide on each side.
void PaintTexture(PixMapHandle texture) {
    uint8_t* base = PixMapBaseOf(texture);
    const uint16_t rowBytes = PixMapRowOf(texture);
    constexpr int16_t kHole = kTextureSide / 4;
    for (int16_t v = 0; v < kTextureSide; ++v) {
        // The row length is in bytes and may exceed the 128 that 64 texels take, so the step is
        // made on the byte pointer before the cast.
        auto* row = reinterpret_cast<uint16_t*>(base + size_t(v) * rowBytes);
        for (int16_t h = 0; h < kTextureSide; ++h) {
            const bool border = h < 2 || v < 2 || h >= kTextureSide - 2 || v >= kTextureSide - 2;
            const int dh = h - kTextureSide / 2, dv = v - kTextureSide / 2;
            // The border is tested first, then the hole of radius 16 about (32, 32), then the
            // squares. Texel h 10, v 3 has square numbers 1 + 0, an odd sum, and is green; h 10, v
            // 10 has 1 + 1 and is red.
            if (border)
                row[h] = kBorderColor;
            else if (dh * dh + dv * dv < kHole * kHole)
                row[h] = kKeyColor;
            else
                row[h] = kSquareColors[(h / kSquare + v / kSquare) % 2];
        }
    }
}

// A rectangle's right and bottom edges lie outside it, hence the - 1: the clip rectangle, 96 to
// 544 across, gets its side lines in columns 96 and 543.
void Outline(const Rect& r) {
    MoveTo(r.left, r.top);
    LineTo(int16_t(r.right - 1), r.top);
    LineTo(int16_t(r.right - 1), int16_t(r.bottom - 1));
    LineTo(r.left, int16_t(r.bottom - 1));
    LineTo(r.left, r.top);
}

// One picture: the quad texture-mapped inside the clip rectangle and
// outlined, and at the top left the texture with the outline of the part
// of it the clipped quad shows.
void DrawPolygonCheck(FreeRect* quad, PixMapHandle texture) {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&kBackdrop);
    // Repainting the whole picture removes the quad from where it stood in the last pass.
    PaintRect(&mainRECT);
    const Rect textureRect = {0, 0, kTextureSide, kTextureSide};
    // Copied unscaled to the origin, so texture coordinates are also picture coordinates for the
    // outline drawn later. It ends at column 63, left of the clip rectangle, so the quad cannot
    // cover it.
    CopyBits(texture, buildPMAP, &textureRect, &textureRect, srcCopy, nullptr);
    RGBForeColor(&kClipOutline);
    Outline(kPolygonClip);
    TextureFreeRect(buildBASE, buildROWB, quad, &kPolygonClip, 1, nullptr);
    RGBForeColor(&kQuadOutline);
    FrameFreeRect(quad, &kPolygonClip);
    RGBForeColor(&kTextureOutline);
    FrameTextureRect(quad, &kPolygonClip);
    RGBForeColor(&blackRGB);
    PopPort();
    FlushToScreen_GH();
}

bool IsArrowKey(uint32_t key) {
    return key == uint32_t(kLeftArrowKey) || key == uint32_t(kRightArrowKey) ||
           key == uint32_t(kUpArrowKey) || key == uint32_t(kDownArrowKey);
}

// The arrows held move the quad a step each.
void MoveByHeldArrows(FreeRect* quad) {
    // Held keys are read instead of key events, so the quad moves in each pass without waiting for
    // key repeat. Opposite arrows cancel out, and two neighbouring ones move it diagonally.
    const struct {
        int32_t key;
        short dh, dv;
    } arrows[] = {{kLeftArrowKey, -kStep, 0},
                  {kRightArrowKey, kStep, 0},
                  {kUpArrowKey, 0, -kStep},
                  {kDownArrowKey, 0, kStep}};
    for (const auto& a : arrows)
        if (KeyDown(int16_t(KeyIndexOfKeyCode(uint8_t(a.key >> 8)))))
            OffsetFreeRect(quad, a.dh, a.dv);
}

} // namespace

void PolygonTests() {
    Rect bounds = {0, 0, kTextureSide, kTextureSide};
    PixMapHandle texture = nullptr;
    if (CreatePixMap(16, &texture, &bounds, 0, 0, 0) != noErr)
        return;
    PaintTexture(texture);
    FreeRect quad;
    quad.texturePixmap(texture);
    SetFreeRect(&quad, 0, 0, kQuadSide, kQuadSide);
    SetTextureRect(&quad, bounds);
    // Half the side is the quad's own centre: the point that the next two calls put at the
    // picture's centre and turn the quad about.
    StartFreeRect(&quad, kQuadSide / 2, kQuadSide / 2);
    MoveFreeRectTo(&quad, 320, 240);
    RotateFreeRect(&quad, kQuadTurn);

    EventRecord record = {};
    // The record is a local variable, so the pop at the end must happen before this function
    // returns.
    PushEventRecord();
    SetEventRecord(&record);
    // Headless with nobody to press a key, one picture is all there is.
    const bool unattended = PlatformIsHeadless() && !ModalWaitDriven();
    ModalWaitBegin(kPolygonWait);
    for (;;) {
        StartTicks();
        ModalWaitPass(kPolygonWait, ModalStage::AwaitPress);
        GetEvent(everyEvent, &record);
        // Tested before the drawing, so the closing key press adds no picture. Arrow presses are
        // let through because they steer the quad.
        if (QuitAsked() || (KeyEvent(-1, -1, &record) && !IsArrowKey(record.message & keyCodeMask)))
            break;
        MoveByHeldArrows(&quad);
        DrawPolygonCheck(&quad, texture);
        if (unattended)
            break;
        WaitTicks(kPolygonPassTicks);
    }
    ModalWaitEnd(kPolygonWait);
    PopEventRecord();
    // The quad still refers to this map, so it is destroyed after the last drawing.
    DestroyPixMap(&texture);
}

// ---- Reaching the tools
// --------------------------------------------------------------------------------

namespace {

// Both lookups below read this table, so a row added here is at once known and runnable. Names
// match whole, with upper and lower case distinct.
const struct {
    const char* name;
    void (*run)();
} kDevTools[] = {{"PixelCheck", PixelCheck},
                 {"BuildSkyTransTables", BuildSkyTransTables},
                 {"TestLevelName", TestLevelName},
                 {"PolygonTests", PolygonTests}};

} // namespace

bool IsDevTool(const std::string& name) {
    for (const auto& tool : kDevTools)
        if (name == tool.name)
            return true;
    return false;
}

// True means that the name was found and its tool has returned, not that the tool could do its
// work: one that cannot make its pixel map returns at once.
bool RunDevTool(const std::string& name) {
    for (const auto& tool : kDevTools)
        if (name == tool.name) {
            tool.run();
            return true;
        }
    return false;
}

// ---- Frame-rate meters
// --------------------------------------------------------------------------------

OSStatus InstallUITimer() {
    g_bUIShow = 1;
    // Removing any earlier timer first means a repeated call still leaves a single one. lastFiring
    // is set before the new timer exists, so the first firing measures from the installation.
    RemoveUITimer();
    lastFiring = LocalMilliseconds();
    g_hTimerRef = InstallLoopTimer(0, 0.000001, sUITimerHandler, &g_bUIShow);
    return g_hTimerRef ? noErr : paramErr;
}

void RemoveUITimer() {
    if (g_hTimerRef)
        RemoveLoopTimer(g_hTimerRef);
    // Cleared so that a second call does nothing, as when Escape has already stopped the meter.
    g_hTimerRef = nullptr;
}

// The figure uses the time from one firing's start to the next, with the loop's other work in it.
// The spoken number is just this firing's drawing and flush, in whole milliseconds, taken before
// the speech.
void sUITimerHandler(LoopTimerRef, void*) {
    const double start = LocalMilliseconds();
    StepAverage(start - lastFiring);
    lastFiring = start;
    DrawMeter();
    FlushToScreen_GH();
    char took[32];
    std::snprintf(took, sizeof took, "%d", int(LocalMilliseconds() - start));
    SpeakWhileSpaceHeld(took);
    // There is no application loop to end: Escape stops the meter.
    if (KeyDown(kEscapeKeyNumber))
        RemoveUITimer();
}

void OpenGLTest() {
    // With the wait for the display's refresh off, the figure can rise above the refresh rate.
    DisableVBLSync();
    Rect bounds = {0, 0, 480, 640};
    // The game's own pictures stay: only missing maps are made.
    if (!heroPMAP)
        CreatePixMap2(16, &heroPMAP, &bounds, 1, 1, 1);
    if (!backPMAP)
        CreatePixMap2(16, &backPMAP, &bounds, 1, 1, 1);
    NormBright_GL();
    DisableAllEvents();
    double previous = LocalMilliseconds();
    for (;;) {
        // The keys are read from the window system's events: they are taken
        // in on every pass.
        SystemIdle();
        if (KeyDown(kEscapeKeyNumber) || QuitAsked())
            break;
        double now = LocalMilliseconds();
        // Waits for the clock to move, so that a pass shorter than its resolution still counts. If
        // a quit ends the wait early, the elapsed time is 0 and StepAverage leaves the figure
        // alone.
        while (now == previous && !QuitAsked()) {
            PlatformWaitMicroseconds(kClockStepUs);
            now = LocalMilliseconds();
        }
        StepAverage(now - previous);
        previous = now;
        DrawMeter();
        FlushToScreen_GH();
        char average[32];
        // The fraction is dropped, so 59.94 on the picture is spoken as 59.
        std::snprintf(average, sizeof average, "%d", int(uiFrameAverage));
        SpeakWhileSpaceHeld(average);
    }
}
