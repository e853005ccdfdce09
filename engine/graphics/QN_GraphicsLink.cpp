/*
 * Forwards each call the graphics services make to a function pointer in one shared table. A slot
 * is tested before it is called, so an empty one leads to a fallback answer, not a call through
 * null.
 */
#include "engine/graphics/QN_GraphicsLink.h"

#include <cstdlib>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/platform/QN_ProgramEnd.h"

GraphicsLink graphicsLINK;

void LinkFullScreenMode(uint8_t full) {
    if (graphicsLINK.FullScreenMode)
        graphicsLINK.FullScreenMode(full);
}

uint8_t LinkConfirmDialog(ConstStringPtr message, char style) {
    return graphicsLINK.ConfirmDialog ? graphicsLINK.ConfirmDialog(message, style) : 0;
}

void LinkDisplayErrorWindow(ConstStringPtr message) {
    // An empty slot and a slot that answers 0 both end in the alert; || stops before the null
    // pointer would be called.
    if (!graphicsLINK.DisplayErrorWindow || !graphicsLINK.DisplayErrorWindow(message))
        AlertDialog(message, ""_p, "OK"_p);
}

void LinkShutdown(uint8_t noExit) {
    if (graphicsLINK.Shutdown)
        graphicsLINK.Shutdown(noExit);
    else if (!noExit)
        PlatformExit(errorShutdown ? 1 : 0);
}

uint8_t LinkIsMenuBarVisible() {
    return graphicsLINK.IsMenuBarVisible && graphicsLINK.IsMenuBarVisible() ? 1 : 0;
}

void LinkHideMenuBar() {
    if (graphicsLINK.HideMenuBar)
        graphicsLINK.HideMenuBar();
}

void LinkShowMenuBar() {
    if (graphicsLINK.ShowMenuBar)
        graphicsLINK.ShowMenuBar();
}

void LinkCopySpriteRGB16(PixMapHandle src, PixMapHandle dst, const Rect* rect,
                         const unsigned short* table) {
    // One rectangle is both source and destination, so pixels keep their coordinates. The
    // const_cast is needed because the slot takes its table as a plain void*.
    if (graphicsLINK.CopySpriteRGB16)
        graphicsLINK.CopySpriteRGB16(src, dst, nullptr, rect, rect, nullptr, 0, -1,
                                     const_cast<unsigned short*>(table), nullptr, 0, 0, 0, nullptr,
                                     nullptr, nullptr);
}
