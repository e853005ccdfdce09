// What the platform can tell about its graphics before any window exists.
#pragma once

// True when the OpenGL renderer is fast enough to upload every frame as a
// texture; a new preferences file takes its graphics mode from it. The
// test looks for the ATI Rage 128, which no current Linux OpenGL driver
// serves, so every renderer counts as fast.
bool PlatformFastOpenGLRenderer();
