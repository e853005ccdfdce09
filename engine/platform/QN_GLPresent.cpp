// The picture presenter's shared part: headless it only counts frames, with
// SDL it hands each frame to the OpenGL drawing of the SDL back end.
#include "engine/platform/QN_GLPresent.h"

#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/sdl/QN_SdlBackend.h"

namespace {

// Carries the arguments of PlatformPresentPicture through the callback's single untyped pointer.
// It borrows them all and lives on that function's stack, so it must not be used after the call
// returns.
struct Frame {
    const PresentedPicture* picture;
    const PictureQuad* quad;
    float brightness;
    const float* gamma;
    const float* fadeColor;
};

// The drawable's size arrives here as arguments, so the caller of PlatformPresentPicture does not
// supply it. The user pointer must be a Frame.
void DrawFrame(void* user, int drawableWidth, int drawableHeight) {
    const auto* frame = static_cast<const Frame*>(user);
    SdlDrawPicture(*frame->picture, *frame->quad, frame->brightness, frame->gamma, frame->fadeColor,
                   drawableWidth, drawableHeight);
}

} // namespace

bool PlatformAttachPicture() {
    if (!PlatformWindowIsOpen())
        return false;
    // The headless test comes first, so the SDL attach is not called without a real window.
    return PlatformIsHeadless() || SdlAttachPicture();
}

void PlatformDetachPicture() {
    if (!PlatformIsHeadless())
        SdlDetachPicture();
}

void PlatformPresentPicture(const PresentedPicture& picture, const PictureQuad& quad,
                            float brightness, const float* gamma, const float* fadeColor) {
    Frame frame{&picture, &quad, brightness, gamma, fadeColor};
    PlatformPresentFrameDrawnBy(DrawFrame, &frame);
}

void PlatformKeepPresentedFrames(bool keep) {
    SdlKeepPresentedFrames(keep);
}

bool PlatformKeptFrame(int* width, int* height, std::vector<uint32_t>* pixels) {
    return SdlKeptFrame(width, height, pixels);
}
