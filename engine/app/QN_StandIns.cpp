/*
 * Answers the calls that start-up, shut-down and the game window make for dialogs, fonts, icons,
 * sound, the scale table, displays, presentation and the mouse. Presentation needs a fixed order:
 * QN_BuildGLForWindow loads the OpenGL calls, makes the texture and installs DrawBuildPicture as
 * the draw hook, FlushToScreen then asks the platform to present a frame, and
 * QN_DisposeGLForWindow takes the hook and the texture away. DrawBuildPicture and
 * ScaleMouseForOpenGL fit and centre the picture by the same rule, so a change to one must be
 * matched in the other or clicks miss what is drawn.
 */
#include "engine/app/QN_StandIns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Prefs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

// ---- Dialogs --------------------------------------------------------------------------------

int16_t dialogsResFile = -1;

void InitDialogs() {
    // The value -1 marks the file as not yet recorded: the first call keeps the resource file
    // current at that moment, and a later call does not replace it.
    if (dialogsResFile == -1)
        dialogsResFile = ResCurrentFile();
}

// ---- Text -----------------------------------------------------------------------------------

int16_t GetFontNum(ConstStringPtr name) {
    static const struct {
        const char* name;
        int16_t number;
    } kFonts[] = {{"Chicago", 0}, {"New York", 2},   {"Geneva", 3},  {"Monaco", 4},
                  {"Times", 20},  {"Helvetica", 21}, {"Courier", 22}};
    Str255 known;
    for (const auto& font : kFonts) {
        // The caller's name is a Pascal string, so each C name is converted before the comparison.
        CToPStr(font.name, known);
        if (name && EqualStr(name, known, false, true))
            return font.number;
    }
    // An unknown or null name gets 0, which is also Chicago's number.
    return 0;
}

// ---- Icons ----------------------------------------------------------------------------------

OSErr RegisterIconCode(OSType, int16_t resID) {
    // Nothing is registered and the type is ignored; the answer tells whether an 'icns' resource
    // with this ID can be had.
    return ResGet(FourCC("icns"), resID, false) ? noErr : resNotFound;
}

// ---- Sound ----------------------------------------------------------------------------------

SndCommand quietCMD = {0, 0, 0};
uint8_t s_mixerInited = 0;
uint8_t m_mixerInited = 0;

// Opens no device here: it clears the flag, runs audioPREFS.Init and sets the flag, so a repeated
// call runs the preferences' Init again.
void InitSoundMixer() {
    DisposeSoundMixer();
    audioPREFS.Init();
    s_mixerInited = 1;
}

void DisposeSoundMixer() {
    s_mixerInited = 0;
}

void DisposeMusicMixer() {
    m_mixerInited = 0;
}

void DisposeMusicProcess() {}

// ---- Input devices --------------------------------------------------------------------------

void DisposeInputSprockets() {}

// ---- The blitters' scale table --------------------------------------------------------------

int32_t* scaleTABLE = nullptr;

namespace {
constexpr size_t kScaleTableBytes = 4096;
}

void InitScaleTable() {
    // An earlier table is freed first, so a repeated call does not leak it.
    DisposeScaleTable();
    scaleTABLE = reinterpret_cast<int32_t*>(NewPtrClear(kScaleTableBytes));
    if (!scaleTABLE)
        ReportMemoryError("InitScaleTable()"_p);
}

void DisposeScaleTable() {
    if (!scaleTABLE)
        return;
    const OSErr err = DisposePtr(reinterpret_cast<Ptr>(scaleTABLE));
    // Cleared before the error is reported, so code run by the report, or a second call, does not
    // meet the freed address.
    scaleTABLE = nullptr;
    if (err != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_GraphicUtils"_p, ""_p,
                    0, 1);
}

// ---- Displays -------------------------------------------------------------------------------

Array<Display> mainDISPLAY(0, "mainDISPLAY"_p);

int32_t NextGreaterDepth(uint32_t depths, uint32_t depth) {
    // A depth of 0 must be raised to 1: d ends at 0 after the last shift, and 0 >= 0 would keep
    // the loop running forever.
    depth = std::max<uint32_t>(depth, 1);
    int32_t result = 0;
    // Walks down from 256 and overwrites the result, so the last hit is the smallest. For depths
    // 16|32 and depth 8, d = 32 and then 16 match and 16 is returned; for depth 64 nothing matches
    // and 0 is returned.
    for (uint32_t d = 256; d >= depth; d >>= 1) {
        if (depths & d)
            result = int32_t(d);
    }
    return result;
}

// Narrows the choice in three passes: depth, then size, then refresh. Each pass relies on the best
// values of the one before, so their order sets the priority. When the first pass finds no mode,
// the starting values match nothing later and found stays -1.
int32_t Display::FindMode(int32_t* index, int32_t depth, int32_t width, int32_t height,
                          uint32_t refresh, int32_t) {
    const uint32_t wantDepth = uint32_t(std::max(depth, 1));
    const uint32_t wantWidth = uint32_t(width);
    const uint32_t wantHeight = uint32_t(height);
    // A mode with refresh 0 passes only when the wanted refresh is 0 too.
    auto qualifies = [&](const Resolution& r) {
        return r.width >= wantWidth && r.height >= wantHeight && r.refresh >= refresh;
    };
    int32_t found = -1;
    // The smallest offered depth at or above the wanted one.
    uint32_t bestDepth = 256;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        const uint32_t d = uint32_t(NextGreaterDepth(r.depths, wantDepth));
        // The differences are unsigned, so d >= wantDepth must be tested first: a d of 0, meaning
        // no depth fits, would otherwise wrap to a huge number. The <= lets a later mode win a
        // tie.
        if (qualifies(r) && d >= wantDepth && d - wantDepth <= bestDepth - wantDepth) {
            bestDepth = d;
            found = int32_t(i);
        }
    }
    // The smallest size at that depth: narrower but taller does not win.
    uint32_t bestWidth = 0xFFFFFF;
    uint32_t bestHeight = 0xFFFFFF;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        // Both sides must be no larger than the best so far. After 800 x 600, a mode of 700 x 650
        // is passed over, while 800 x 600 again replaces it.
        if (qualifies(r) && (r.depths & bestDepth) &&
            r.width - wantWidth <= bestWidth - wantWidth &&
            r.height - wantHeight <= bestHeight - wantHeight) {
            bestWidth = r.width;
            bestHeight = r.height;
            found = int32_t(i);
        }
    }
    // The lowest refresh at that size.
    uint32_t bestRefresh = 0xFFFFFFFF;
    for (uint32_t i = 0; i < resolutions.Size(); ++i) {
        const Resolution& r = resolutions[i];
        if ((r.depths & bestDepth) && r.width == bestWidth && r.height == bestHeight &&
            r.refresh >= refresh && r.refresh - refresh <= bestRefresh - refresh) {
            bestRefresh = r.refresh;
            found = int32_t(i);
        }
    }
    if (index)
        *index = found;
    return found == -1 ? 0 : int32_t(bestDepth);
}

int32_t Display::GetMode(int32_t* index, uint8_t* grey) {
    // Without a current mode the outputs are left untouched.
    if (currentMode < 0)
        return 0;
    if (index)
        *index = currentMode;
    if (grey)
        *grey = 0;
    return currentDepth;
}

int16_t InitDisplays(Array<Display>& displays) {
    // An array that already has entries counts as done, which makes a second call harmless to its
    // contents.
    if (displays.Size() != 0)
        return 0;
    displays.Resize(1);
    if (displays.Size() != 1)
        return 2;
    Display& display = displays[0];
    display.displayID = 1;
    display.bounds = PlatformMainScreenBounds();
    display.resolutions.Resize(1);
    if (display.resolutions.Size() != 1)
        return 2;
    Resolution& mode = display.resolutions[0];
    // Clamped at 0, because a negative difference would become a huge unsigned size.
    mode.width = uint32_t(std::max(display.bounds.right - display.bounds.left, 0));
    mode.height = uint32_t(std::max(display.bounds.bottom - display.bounds.top, 0));
    mode.depths = 16 | 32;
    mode.safe = 1;
    // Two 10-digit numbers with " x " between them take 23 characters and the terminator, so 32
    // bytes are enough.
    char name[32];
    std::snprintf(name, sizeof name, "%u x %u", unsigned(mode.width), unsigned(mode.height));
    CToPStr(name, mode.name);
    display.currentMode = 0;
    display.currentDepth = 32;
    return 0;
}

void DisplayErrorDialog(int16_t width, int16_t height, int16_t depth) {
    PlatformBeep();
    Str255 widthText = {0};
    Str255 heightText = {0};
    Str255 depthText = {0};
    AddNumToString(width, widthText);
    AddNumToString(height, heightText);
    if (depth > 8) {
        AddNumToString(depth, depthText);
        AddString(" bit color"_p, depthText);
    } else {
        // Depths up to 8 are told as a number of colours: 8 gives 1 << 8 = 256. The clamp keeps
        // the shift within what an int32_t can hold.
        AddNumToString(int32_t(1) << std::clamp<int16_t>(depth, 0, 30), depthText);
        AddString(" colors/grays"_p, depthText);
    }
    ParamText_(APPL.name, widthText, heightText, depthText);
    // The cursor may be hidden during play, and the user needs it to answer the alert.
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
    // The program is ending as after a fatal report: later reports are
    // dropped and the exit status says it failed.
    errorShutdown = 1;
    AlertDialog("Sorry, ^0 requires a monitor at least ^1x^2 capable of displaying ^3."_p, ""_p,
                "OK"_p);
    Shutdown(0);
}

// ---- Presentation ---------------------------------------------------------------------------

namespace {

// The few OpenGL entry points the presenter needs, taken by name from the
// platform, so no OpenGL header enters the engine. The picture is a texture
// on a quad (the compatibility profile SDL gives by default).
constexpr unsigned kGLColorBufferBit = 0x4000;
constexpr unsigned kGLTexture2D = 0x0DE1;
constexpr unsigned kGLTextureMagFilter = 0x2800;
constexpr unsigned kGLTextureMinFilter = 0x2801;
constexpr int kGLNearest = 0x2600;
constexpr unsigned kGLUnpackRowLength = 0x0CF2;
constexpr unsigned kGLQuads = 0x0007;
constexpr int kGLRGBA = 0x1908;
constexpr unsigned kGLBGRA = 0x80E1;
constexpr unsigned kGLUnsignedByte = 0x1401;
constexpr unsigned kGLUnsignedShort1555Rev = 0x8366;

// Filled by LoadGLCalls; the slots are null until then, so nothing may be called through gGL
// before it has succeeded.
struct GLCalls {
    void (*Viewport)(int, int, int, int);
    void (*ClearColor)(float, float, float, float);
    void (*Clear)(unsigned);
    void (*PixelStorei)(unsigned, int);
    void (*GenTextures)(int, unsigned*);
    void (*DeleteTextures)(int, const unsigned*);
    void (*BindTexture)(unsigned, unsigned);
    void (*TexParameteri)(unsigned, unsigned, int);
    void (*TexImage2D)(unsigned, int, int, int, int, int, unsigned, unsigned, const void*);
    void (*Enable)(unsigned);
    void (*Disable)(unsigned);
    void (*Begin)(unsigned);
    void (*End)();
    void (*TexCoord2f)(float, float);
    void (*Vertex2f)(float, float);
};
GLCalls gGL = {};
// The texture name of the window's picture; 0 while none exists.
unsigned gTexture = 0;
int gAppliedSwapInterval = -1;

template <class F> bool Load(F& slot, const char* name) {
    slot = reinterpret_cast<F>(PlatformGLProcAddress(name));
    return slot != nullptr;
}

bool LoadGLCalls() {
    bool all = true;
    // The &= does not short-circuit, so each slot is tried even after a failure, and a single
    // missing entry point makes the result false.
    all &= Load(gGL.Viewport, "glViewport");
    all &= Load(gGL.ClearColor, "glClearColor");
    all &= Load(gGL.Clear, "glClear");
    all &= Load(gGL.PixelStorei, "glPixelStorei");
    all &= Load(gGL.GenTextures, "glGenTextures");
    all &= Load(gGL.DeleteTextures, "glDeleteTextures");
    all &= Load(gGL.BindTexture, "glBindTexture");
    all &= Load(gGL.TexParameteri, "glTexParameteri");
    all &= Load(gGL.TexImage2D, "glTexImage2D");
    all &= Load(gGL.Enable, "glEnable");
    all &= Load(gGL.Disable, "glDisable");
    all &= Load(gGL.Begin, "glBegin");
    all &= Load(gGL.End, "glEnd");
    all &= Load(gGL.TexCoord2f, "glTexCoord2f");
    all &= Load(gGL.Vertex2f, "glVertex2f");
    return all;
}

// Draws the build pixel map scaled uniformly and centred, black around it.
void DrawBuildPicture(void*, int drawableWidth, int drawableHeight) {
    gGL.Viewport(0, 0, drawableWidth, drawableHeight);
    gGL.ClearColor(0, 0, 0, 1);
    // Clearing comes before the early returns, so a frame without a usable picture is black
    // instead of holding stale contents.
    gGL.Clear(kGLColorBufferBit);
    if (!buildPMAP || gTexture == 0)
        return;
    const PixMap& map = **buildPMAP;
    if (map.pixelSize != 16 && map.pixelSize != 32)
        return;
    const int width = map.bounds.right - map.bounds.left;
    const int height = map.bounds.bottom - map.bounds.top;
    // The smaller ratio makes the whole picture fit. A 640 x 480 map in a 1920 x 1080 drawable has
    // ratios 3 and 2.25, so it is shown at 1440 x 1080 with 240 black pixels at each side.
    const float scale =
        std::min(float(drawableWidth) / float(width), float(drawableHeight) / float(height));
    const int shownWidth = int(float(width) * scale);
    const int shownHeight = int(float(height) * scale);

    gGL.BindTexture(kGLTexture2D, gTexture);
    // OpenGL counts the row length in pixels, and rows may be padded beyond the width. The mask
    // drops the top bit of rowBytes, which is a flag in a PixMap and not part of the length: 2560
    // bytes at 32 bits give 640 pixels.
    gGL.PixelStorei(kGLUnpackRowLength, int(map.rowBytes & 0x7FFFu) / (map.pixelSize / 8));
    gGL.TexImage2D(kGLTexture2D, 0, kGLRGBA, width, height, 0, kGLBGRA,
                   map.pixelSize == 16 ? kGLUnsignedShort1555Rev : kGLUnsignedByte, map.baseAddr);
    // Back to the default, so that a later upload is not read with this map's row length.
    gGL.PixelStorei(kGLUnpackRowLength, 0);
    gGL.Viewport((drawableWidth - shownWidth) / 2, (drawableHeight - shownHeight) / 2, shownWidth,
                 shownHeight);
    gGL.Enable(kGLTexture2D);
    // The picture's first row is its top.
    gGL.Begin(kGLQuads);
    gGL.TexCoord2f(0, 0);
    gGL.Vertex2f(-1, 1);
    gGL.TexCoord2f(1, 0);
    gGL.Vertex2f(1, 1);
    gGL.TexCoord2f(1, 1);
    gGL.Vertex2f(1, -1);
    gGL.TexCoord2f(0, 1);
    gGL.Vertex2f(-1, -1);
    gGL.End();
    gGL.Disable(kGLTexture2D);
    gGL.BindTexture(kGLTexture2D, 0);
}

} // namespace

bool QN_BuildGLForWindow(WindowRef window) {
    // Only the open main window is accepted, since one texture and one draw hook serve the
    // program.
    if (!window || window != mainWIND || !PlatformWindowIsOpen())
        return false;
    // Headless, there is no OpenGL: frames are only counted.
    if (PlatformIsHeadless())
        return true;
    if (!PlatformMakeContextCurrent() || !LoadGLCalls())
        return false;
    // An existing texture is kept when this is called again.
    if (gTexture == 0) {
        gGL.GenTextures(1, &gTexture);
        if (gTexture == 0)
            return false;
        gGL.BindTexture(kGLTexture2D, gTexture);
        // The default minifying filter expects mipmaps; with level 0 alone the texture would be
        // incomplete and would not be drawn.
        gGL.TexParameteri(kGLTexture2D, kGLTextureMinFilter, kGLNearest);
        gGL.TexParameteri(kGLTexture2D, kGLTextureMagFilter, kGLNearest);
        gGL.BindTexture(kGLTexture2D, 0);
    }
    PlatformSetDrawHook(DrawBuildPicture, nullptr);
    // Forgets the applied interval, so the next FlushToScreen sets it again for this context.
    gAppliedSwapInterval = -1;
    return true;
}

void QN_DisposeGLForWindow(WindowRef) {
    // The hook goes first, so no frame is drawn with a deleted texture.
    PlatformSetDrawHook(nullptr, nullptr);
    if (gTexture != 0 && PlatformMakeContextCurrent())
        gGL.DeleteTextures(1, &gTexture);
    // Forgotten even when the context could not be made current, so the next build makes a new
    // texture.
    gTexture = 0;
}

void FlushToScreen() {
    if (!GameWindowLocked() || !mainWIND)
        return;
    // The platform is asked only when the setting has changed, not on each frame.
    if (gAppliedSwapInterval != vblSYNC) {
        PlatformSetSwapInterval(vblSYNC);
        gAppliedSwapInterval = vblSYNC;
    }
    PlatformPresentFrame();
}

void ScaleMouseForOpenGL(Point* where, int16_t direction) {
    const Rect bounds = PlatformWindowBounds();
    const double windowWidth = bounds.right - bounds.left;
    const double windowHeight = bounds.bottom - bounds.top;
    // Without a size there is no scale to divide by; the point stays as it was.
    if (windowWidth <= 0 || windowHeight <= 0 || APPL.gameWidth == 0 || APPL.gameHeight == 0)
        return;
    const double scale = std::min(windowWidth / APPL.gameWidth, windowHeight / APPL.gameHeight);
    const double offsetH = (windowWidth - APPL.gameWidth * scale) / 2;
    const double offsetV = (windowHeight - APPL.gameHeight * scale) / 2;
    // Clamped before the cast, because converting a double outside the int16_t range is undefined.
    auto clamp16 = [](double value) { return int16_t(std::clamp(value, -32768.0, 32767.0)); };
    // Direction 0 goes from window to game, others go back. With a 1920 x 1080 window and a 640 x
    // 480 game, the scale is 2.25 and offsetH 240, so h 960 becomes 320 and returns to 960. A
    // point on the left bar, h 100, becomes -63: floor keeps it outside the picture, where
    // rounding toward zero could pull points near the edge to 0.
    if (direction == 0) {
        where->h = clamp16(std::floor((where->h - offsetH) / scale));
        where->v = clamp16(std::floor((where->v - offsetV) / scale));
    } else {
        where->h = clamp16(std::floor(where->h * scale + offsetH));
        where->v = clamp16(std::floor(where->v * scale + offsetV));
    }
}

GLFader glFADER;

void SuspendDisplay() {
    FullScreenMode(0);
}

void ResumeDisplay() {
    FullScreenMode(mainPREFS.FullScreen());
}
