// The platform layer's two back ends, chosen once at start: SDL2 (a real
// window and audio device) or headless (no window, no audio device, dialogs
// answered by script or by their default button, their text on stderr).
#pragma once

enum class PlatformBackend { Headless, SDL };

void PlatformSelectBackend(PlatformBackend backend);
PlatformBackend PlatformCurrentBackend();
bool PlatformIsHeadless();
