// The few calls the graphics services make into the areas above them: the
// shell's full-screen switch, dialogs, shut-down and menu bar, and the
// blitters' 16-bit copy through a colour table. The shell fills the slots at
// start-up (InstallEngineLinks); each may be left empty, and the wrapper then
// answers as said below, so the graphics services run without the shell.
#pragma once

#include <cstdint>

#include "engine/graphics/QN_ColorTypes.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

struct GraphicsLink {
    void (*FullScreenMode)(uint8_t full) = nullptr;
    // The confirmation dialog with its button style; 1 when the user confirmed.
    uint8_t (*ConfirmDialog)(ConstStringPtr message, char style) = nullptr;
    // The display error window: the message, a caution icon and an OK button,
    // run to its end. 0 when no dialog window could be made.
    uint8_t (*DisplayErrorWindow)(ConstStringPtr message) = nullptr;
    void (*Shutdown)(uint8_t noExit) = nullptr;
    // The shell's menu bar, which the blackened screen hides and shows again.
    bool (*IsMenuBarVisible)() = nullptr;
    void (*HideMenuBar)() = nullptr;
    void (*ShowMenuBar)() = nullptr;
    void (*CopySpriteRGB16)(PixMapHandle srcMap, PixMapHandle dstMap, PixMapHandle maskMap,
                            const Rect* srcRect, const Rect* dstRect, const Rect* clipRect,
                            int32_t mode, int32_t color, void* lookup, const RGBAColor* tint,
                            unsigned char flipH, unsigned char flipV, signed char rotation,
                            const Rect* maskRect, PixMapHandle alphaMap,
                            const Rect* alphaRect) = nullptr;
};

extern GraphicsLink graphicsLINK;

// Switches the presentation; nothing while the slot is empty.
void LinkFullScreenMode(uint8_t full);
// 1 when confirmed; 0 while the slot is empty (no dialog, nothing confirmed).
uint8_t LinkConfirmDialog(ConstStringPtr message, char style);
// Shows the display error window; without a slot, or when it could not make its
// window, the message goes out as an alert (AlertDialog).
void LinkDisplayErrorWindow(ConstStringPtr message);
// Ends the run as the shell's Shutdown does; without the shell, a noExit of
// 0 ends the process with status 1 after a fatal report and 0 otherwise.
void LinkShutdown(uint8_t noExit);
// 1 while the shell's menu bar shows; 0 while the slot is empty (no menu bar).
uint8_t LinkIsMenuBarVisible();
// Hide and show the menu bar; nothing while the slot is empty.
void LinkHideMenuBar();
void LinkShowMenuBar();
// Mode 0 passes every pixel of the rectangle through the 16-bit table;
// nothing is copied while the slot is empty.
void LinkCopySpriteRGB16(PixMapHandle src, PixMapHandle dst, const Rect* rect,
                         const unsigned short* table);
