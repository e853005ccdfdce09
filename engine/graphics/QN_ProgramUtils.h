// Small services around windows, the cursor, the monitor and text: a
// window's pixel buffer and port rectangle, counting windows, showing a
// window without a flash of its background, the display's depth, a colour
// cursor set only when it changes, the spinning wait cursor, and
// DrawString2, a line of text with justification, a background box and an
// outline in colours of the game's colour table.
//
// Windows here have no pixels of their own: the game window shows the
// presented picture through OpenGL. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Offscreen.h"

struct OpaqueWindowPtr;
using WindowRef = OpaqueWindowPtr*;

// A window's colour record: a seed, the entry count less one and five part
// colours, the first of them the content colour.
struct WinCTab {
    int32_t wCSeed;
    int16_t wCReserved;
    int16_t ctSize;
    ColorSpec ctTable[5];
};
using WCTabPtr = WinCTab*;
using WCTabHandle = WinCTab**;

// The colour cursor SetCCursor2 set last (null before).
extern CCrsrHandle currentCURS;
// The application's normal colour cursor, set at start-up (null: the arrow
// stays).
extern CCrsrHandle mainCURS;

// The address of the pixel at local (0, 0) of the window's port pixel map;
// null for a null window and for any window here, since none has pixels.
Ptr GetWindowBufferBaseAddr(OpaqueWindowPtr* window);
// The window's port rectangle: its content at the origin (the whole main
// screen for the black backdrop), empty for any other window.
Rect GetPortRect(OpaqueWindowPtr* window);
// Window pixels never move here, so these only pair up their callers.
void LockWindow(OpaqueWindowPtr* window);
void UnlockWindow(OpaqueWindowPtr* window);
// The windows open, from the front window on (the game window, while it is
// open).
uint16_t CountWindows();

// The window's content colour becomes black (white for UnBlackenWindow),
// in the colour record (cleared first; may be null) and in the window. Either
// on the black backdrop ends the program. ShowWindowBlack blackens, shows
// and unblackens the window.
void BlackenWindow(OpaqueWindowPtr* window, WinCTab** colors);
void UnBlackenWindow(OpaqueWindowPtr* window, WinCTab** colors);
void ShowWindowBlack(OpaqueWindowPtr* window, WinCTab** colors);

// The pixel size of the device (null: mainDEVICE), also stored through
// depth and, as 1 for colour and 0 for greys, through color when they are
// not null. The displays here always show colour.
short GetMonitorMode(GDHandle device, short* depth, unsigned char* color);
// The desktop's depth and colour never change here: noErr when the device
// already shows that depth in colour, cDepthErr otherwise.
short SetMonitorMode(GDHandle device, short depth, unsigned char color);

// Sets the colour cursor and makes it currentCURS; nothing for null. With
// force, the current cursor is set again after the arrow and the pointer is
// shown (cursorVIS 1) even when it was hidden.
void SetCCursor2(CCrsrHandle cursor, unsigned char force);
// Shows the engine's spinning cursor ('CURS' 2000 to 2003 of qnelFILE) for
// ticks sixtieths of a second, a new frame every delay + 1 ticks, the first
// one tick after the start, and waits meanwhile without handling events.
// The pointer is shown (cursorVIS 1) and keeps the last frame. A missing
// cursor ends the program.
void BeachballCursor(long ticks, char delay);

// Draws the length-prefixed text in the current port and answers the box
// around it. h, v: the box's top-left, the text inside it by margin; when
// either is -32768 the text starts at the pen and no background is
// painted. justify 1 centres the box on h, 2 ends it at h, anything else
// starts it there. The colours are entries of mainCLUT, -1 for none: a
// background box, an outline drawn first (the text in outline style), the
// text; without mainCLUT the fore colour stays. The fore colour and the
// face are restored afterwards.
Rect DrawString2(const unsigned char* text, short h, short v, char justify, short backColor,
                 short textColor = -1, short margin = 0, short outlineColor = -1);
// The same for the number in decimal.
Rect DrawString2(long number, short h, short v, char justify, short backColor, short textColor = -1,
                 short margin = 0, short outlineColor = -1);
