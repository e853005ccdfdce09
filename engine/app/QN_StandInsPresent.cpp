/*
 * Shows the build pixel map in the game window through a handful of OpenGL calls looked up by
 * name, and converts points between window and game coordinates. QN_BuildGLForWindow loads the
 * calls, makes the texture and hands DrawBuildPicture to the platform as its draw hook.
 * FlushToScreen passes on a changed swap interval and asks the platform for a frame; the drawing
 * itself happens in the hook, which reads buildPMAP afresh at each call. QN_DisposeGLForWindow
 * undoes the attachment.
 */
#include "engine/app/QN_StandInsPresent.h"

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

// ---- Presentation -----------------------------------------------------------------------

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

// The slots are null until LoadGLCalls fills them. DrawBuildPicture calls through them unchecked,
// so the draw hook is set after a complete load.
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
// The vblSYNC value last passed to the platform. Each attachment sets it back to -1, so that the
// next flush passes the preference on again.
int gAppliedSwapInterval = -1;

template <class F> bool Load(F& slot, const char* name) {
    slot = reinterpret_cast<F>(PlatformGLProcAddress(name));
    return slot != nullptr;
}

// The &= does not short-circuit: a missing entry point makes the answer false, but the slots after
// it are still looked up.
bool LoadGLCalls() {
    bool all = true;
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
    // Clearing comes before the early returns, so a window without a picture shows black, as do
    // the bars beside a picture of another shape.
    gGL.Clear(kGLColorBufferBit);
    if (!buildPMAP || gTexture == 0)
        return;
    const PixMap& map = **buildPMAP;
    if (map.pixelSize != 16 && map.pixelSize != 32)
        return;
    const int width = map.bounds.right - map.bounds.left;
    const int height = map.bounds.bottom - map.bounds.top;
    // The smaller ratio keeps the whole picture visible. A 640 x 480 picture in a 1920 x 1080
    // drawable has the ratios 3 and 2.25; at 2.25 it shows as 1440 x 1080, with 240 pixels of
    // black on the left and right.
    const float scale =
        std::min(float(drawableWidth) / float(width), float(drawableHeight) / float(height));
    const int shownWidth = int(float(width) * scale);
    const int shownHeight = int(float(height) * scale);

    gGL.BindTexture(kGLTexture2D, gTexture);
    // OpenGL counts the row length in pixels, while rowBytes counts bytes, may include padding and
    // carries a flag in its top bit. For 16-bit pixels 0x8500 becomes 0x500, that is 1280 bytes or
    // 640 pixels.
    gGL.PixelStorei(kGLUnpackRowLength, int(map.rowBytes & 0x7FFFu) / (map.pixelSize / 8));
    // The texture is specified anew at each draw, so the picture's size and depth may change
    // between frames.
    gGL.TexImage2D(kGLTexture2D, 0, kGLRGBA, width, height, 0, kGLBGRA,
                   map.pixelSize == 16 ? kGLUnsignedShort1555Rev : kGLUnsignedByte, map.baseAddr);
    // The row length is state of the whole context; 0 means rows as long as the upload is wide.
    gGL.PixelStorei(kGLUnpackRowLength, 0);
    // The quad below spans -1 to 1 both ways, so this viewport alone scales and centres it.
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
    if (!window || window != mainWIND || !PlatformWindowIsOpen())
        return false;
    // Headless, there is no OpenGL: frames are only counted.
    if (PlatformIsHeadless())
        return true;
    // The context must be current first, since the lookups and the texture calls below work on it.
    if (!PlatformMakeContextCurrent() || !LoadGLCalls())
        return false;
    if (gTexture == 0) {
        gGL.GenTextures(1, &gTexture);
        if (gTexture == 0)
            return false;
        gGL.BindTexture(kGLTexture2D, gTexture);
        // OpenGL's default minifying filter expects mipmaps. None are uploaded here, so without
        // this setting the texture would be incomplete and would not show.
        gGL.TexParameteri(kGLTexture2D, kGLTextureMinFilter, kGLNearest);
        gGL.TexParameteri(kGLTexture2D, kGLTextureMagFilter, kGLNearest);
        gGL.BindTexture(kGLTexture2D, 0);
    }
    PlatformSetDrawHook(DrawBuildPicture, nullptr);
    gAppliedSwapInterval = -1;
    return true;
}

void QN_DisposeGLForWindow(WindowRef) {
    // The hook goes first, so that no draw can reach the texture while it is being deleted.
    // gTexture ends at 0 in either case, and a later attachment makes a new one.
    PlatformSetDrawHook(nullptr, nullptr);
    if (gTexture != 0 && PlatformMakeContextCurrent())
        gGL.DeleteTextures(1, &gTexture);
    gTexture = 0;
}

void FlushToScreen() {
    if (!GameWindowLocked() || !mainWIND)
        return;
    if (gAppliedSwapInterval != vblSYNC) {
        PlatformSetSwapInterval(vblSYNC);
        gAppliedSwapInterval = vblSYNC;
    }
    PlatformPresentFrame();
}

// With a 640 x 480 game in a 1280 x 1024 window the scale is 2 and offsetV is 32: the window point
// h 100, v 132 becomes h 50, v 50, and direction 1 turns it back. A point in the black bars gives
// a game point outside the picture.
void ScaleMouseForOpenGL(Point* where, int16_t direction) {
    const Rect bounds = PlatformWindowBounds();
    const double windowWidth = bounds.right - bounds.left;
    const double windowHeight = bounds.bottom - bounds.top;
    // Without a size there is no ratio to divide by, so the point stays as it is.
    if (windowWidth <= 0 || windowHeight <= 0 || APPL.gameWidth == 0 || APPL.gameHeight == 0)
        return;
    const double scale = std::min(windowWidth / APPL.gameWidth, windowHeight / APPL.gameHeight);
    const double offsetH = (windowWidth - APPL.gameWidth * scale) / 2;
    const double offsetV = (windowHeight - APPL.gameHeight * scale) / 2;
    // The value is clamped before the cast, because converting a double that does not fit an
    // int16_t is undefined. The callers floor rather than truncate: -0.5, just outside the
    // picture, must become -1 and not 0.
    auto clamp16 = [](double value) { return int16_t(std::clamp(value, -32768.0, 32767.0)); };
    if (direction == 0) {
        where->h = clamp16(std::floor((where->h - offsetH) / scale));
        where->v = clamp16(std::floor((where->v - offsetV) / scale));
    } else {
        where->h = clamp16(std::floor(where->h * scale + offsetH));
        where->v = clamp16(std::floor(where->v * scale + offsetV));
    }
}

GLFader glFADER;
