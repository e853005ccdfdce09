/*
 * Answers with a constant, so no window or OpenGL context is needed to ask.
 */
#include "engine/platform/QN_PlatformGraphics.h"

bool PlatformFastOpenGLRenderer() {
    return true;
}
