// The presented picture in the SDL window's OpenGL context: one texture of
// the picture's own size (defined again only when the size or depth
// changes), one quad, black around it, and the fade as the quad's colour.
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <algorithm>

#include "engine/platform/QN_GLPresent.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

struct PictureTexture {
    GLuint name = 0;
    // The context the texture lives in: a window closed and opened again
    // has a new context, and the old name means nothing there.
    void* context = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int16_t depth = 0;
};

PictureTexture gTexture;

bool gKeepFrames = false;
int gKeptWidth = 0;
int gKeptHeight = 0;
std::vector<uint32_t> gKeptPixels;

bool TextureIsCurrent() {
    return gTexture.name != 0 && gTexture.context == SdlGameGLContext();
}

// Every frame starts from the same state, whatever else drew in the
// context since (the dialogs' interface does).
void ResetDrawingState(int drawableWidth, int drawableHeight) {
    for (GLenum capability :
         {GL_ALPHA_TEST, GL_BLEND, GL_DEPTH_TEST, GL_DITHER, GL_FOG, GL_LIGHTING, GL_COLOR_LOGIC_OP,
          GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE, GL_TEXTURE_1D})
        glDisable(capability);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Drawable pixels, y downward, as the quad is given.
    glOrtho(0, drawableWidth, drawableHeight, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glShadeModel(GL_FLAT);
}

// The gamma table goes through the pixel transfer's colour maps, which
// take 256 entries per channel as they are.
void Upload(const PresentedPicture& picture, const float* gamma) {
    if (gamma) {
        glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 256, gamma);
        glPixelMapfv(GL_PIXEL_MAP_G_TO_G, 256, gamma + 256);
        glPixelMapfv(GL_PIXEL_MAP_B_TO_B, 256, gamma + 512);
        glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    }
    const bool sixteen = picture.depth == 16;
    const GLenum type = sixteen ? GL_UNSIGNED_SHORT_1_5_5_5_REV : GL_UNSIGNED_INT_8_8_8_8_REV;
    glBindTexture(GL_TEXTURE_2D, gTexture.name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.rowPixels);
    if (picture.width != gTexture.width || picture.height != gTexture.height ||
        picture.depth != gTexture.depth) {
        // Linear filtering scales smoothly; clamping to the edge keeps the
        // picture's border from blending with the opposite side.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // The texture's format is the pixels' own (1-5-5-5 or 8-8-8-8 with
        // alpha on top), so the driver copies each upload as it is instead
        // of converting it. The top bit of a 16-bit pixel and the top byte of
        // a 32-bit one carry no colour: that alpha is never drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, sixteen ? GL_RGB5_A1 : GL_RGBA8, picture.width,
                     picture.height, 0, GL_BGRA, type, picture.pixels);
        gTexture.width = picture.width;
        gTexture.height = picture.height;
        gTexture.depth = picture.depth;
    } else {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, picture.width, picture.height, GL_BGRA, type,
                        picture.pixels);
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
}

void KeepFrame(int width, int height) {
    gKeptWidth = width;
    gKeptHeight = height;
    gKeptPixels.assign(size_t(width) * size_t(height), 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, gKeptPixels.data());
    // OpenGL's rows go upward.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(gKeptPixels.begin() + ptrdiff_t(top) * width,
                         gKeptPixels.begin() + ptrdiff_t(top + 1) * width,
                         gKeptPixels.begin() + ptrdiff_t(bottom) * width);
    for (uint32_t& pixel : gKeptPixels)
        pixel &= 0x00FFFFFFu;
}

// Blends the colour over the quad at the opacity.
void CoverQuad(const PictureQuad& quad, const float* color, float opacity) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(std::clamp(color[0], 0.0f, 1.0f), std::clamp(color[1], 0.0f, 1.0f),
              std::clamp(color[2], 0.0f, 1.0f), opacity);
    glBegin(GL_QUADS);
    glVertex2f(quad.left, quad.top);
    glVertex2f(quad.right, quad.top);
    glVertex2f(quad.right, quad.bottom);
    glVertex2f(quad.left, quad.bottom);
    glEnd();
    glDisable(GL_BLEND);
}

} // namespace

bool SdlAttachPicture() {
    if (!SdlMakeContextCurrent())
        return false;
    if (!TextureIsCurrent()) {
        gTexture = PictureTexture{};
        glGenTextures(1, &gTexture.name);
        if (gTexture.name == 0)
            return false;
        gTexture.context = SdlGameGLContext();
    }
    int width = 0;
    int height = 0;
    SdlDrawableSize(&width, &height);
    glViewport(0, 0, width, height);
    return true;
}

void SdlDetachPicture() {
    if (TextureIsCurrent() && SdlMakeContextCurrent())
        glDeleteTextures(1, &gTexture.name);
    gTexture = PictureTexture{};
}

void SdlDrawPicture(const PresentedPicture& picture, const PictureQuad& quad, float brightness,
                    const float* gamma, const float* fadeColor, int drawableWidth,
                    int drawableHeight) {
    ResetDrawingState(drawableWidth, drawableHeight);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const bool drawable = picture.pixels != nullptr && picture.width > 0 && picture.height > 0 &&
                          picture.rowPixels >= picture.width &&
                          (picture.depth == 16 || picture.depth == 32);
    if (drawable && TextureIsCurrent()) {
        glEnable(GL_TEXTURE_2D);
        Upload(picture, gamma);
        // A fade to black: the texture's colour times the quad's grey. A
        // fade to another colour lays that colour over the picture instead.
        const float factor = std::clamp(brightness, 0.0f, 1.0f);
        const bool toBlack =
            !fadeColor || (fadeColor[0] <= 0 && fadeColor[1] <= 0 && fadeColor[2] <= 0);
        const bool modulate = toBlack && factor < 1.0f;
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, modulate ? GL_MODULATE : GL_REPLACE);
        glColor4f(modulate ? factor : 1.0f, modulate ? factor : 1.0f, modulate ? factor : 1.0f,
                  1.0f);
        // The texture's alpha is the pixels' unused top bits: the window
        // keeps the cleared, opaque alpha.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(quad.left, quad.top);
        glTexCoord2f(1, 0);
        glVertex2f(quad.right, quad.top);
        glTexCoord2f(1, 1);
        glVertex2f(quad.right, quad.bottom);
        glTexCoord2f(0, 1);
        glVertex2f(quad.left, quad.bottom);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        if (!toBlack && factor < 1.0f)
            CoverQuad(quad, fadeColor, 1.0f - factor);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glColor4f(1, 1, 1, 1);
    }
    if (gKeepFrames)
        KeepFrame(drawableWidth, drawableHeight);
}

void SdlKeepPresentedFrames(bool keep) {
    gKeepFrames = keep;
    if (!keep) {
        gKeptPixels.clear();
        gKeptPixels.shrink_to_fit();
        gKeptWidth = 0;
        gKeptHeight = 0;
    }
}

bool SdlKeptFrame(int* width, int* height, std::vector<uint32_t>* pixels) {
    if (gKeptPixels.empty())
        return false;
    *width = gKeptWidth;
    *height = gKeptHeight;
    *pixels = gKeptPixels;
    return true;
}
