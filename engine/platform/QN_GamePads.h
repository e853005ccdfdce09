// Game pads through SDL's game-controller API, behind the entry points of
// the device layer the game was written for (Padwright): the game declares
// its needs (buttons and axes, each a 96-byte record), gets one element
// reference per need, drains element events (a button pressed or released)
// and reads an axis's state.
//
// Every connected controller serves every need: a need's buttons are the
// same on all pads. Each need is bound to the controller's buttons, stick
// directions or a stick by its name and label at first; the configuration
// window (PwrtConfigure) shows the controllers and lets the user bind again.
// Button states are polled: a press and release both between two polls is
// not seen.
//
// Works with either back end (controllers need no window); the
// configuration window needs the SDL back end's game window, and headless
// it says on stderr what it would show. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// An element: the need's index + 1 (0 names none).
using PwrtElementRef = uint32_t;
// The layer keeps one event list; null names it.
struct OpaquePwrtElementList;
using PwrtElementListRef = OpaquePwrtElementList*;

constexpr size_t kPwrtNeedSize = 96;
constexpr uint32_t kPwrtEventSize = 20;
constexpr uint32_t kPwrtStateSize = 12;
constexpr OSType kPwrtButtonKind = FourCC("butn");
constexpr OSType kPwrtAxisKind = FourCC("axis");

// An element event (native byte order): a time stamp in microseconds, the
// element, the need's index as the reference value and the data (1
// pressed, 0 released).
struct PwrtElementEvent {
    uint32_t timeHigh;
    uint32_t timeLow;
    PwrtElementRef element;
    uint32_t refCon;
    int32_t data;
};
static_assert(sizeof(PwrtElementEvent) == kPwrtEventSize);

// Starts the controller subsystem (the bundle argument is not used).
// noErr, or a nonzero code when SDL cannot serve game controllers.
OSStatus PwrtStartup(void* bundle);
// Shows the configuration window until the user closes it: the connected
// controllers and each need's binding, which can be changed by pressing a
// pad's button or moving a stick. noErr, or paramErr before PwrtInit.
OSStatus PwrtConfigure(uint32_t flags);
// Declares count needs (count x 96-byte records, big-endian: a
// length-prefixed name in bytes 0..63, the kind at 68 and a label at 72)
// and fills elements[0..count-1]. The last four values are accepted and
// not used. paramErr for no needs or more than 64.
OSStatus PwrtInit(uint32_t count, const void* needs, PwrtElementRef* elements, OSType creator,
                  uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Drops the pending element events (and takes the pads' state as it is).
OSStatus PwrtElementList_Flush(PwrtElementListRef list);
// The oldest pending event into event (size at least 20); *wasEvent tells
// whether there was one. paramErr for a smaller size or null pointers.
OSStatus PwrtElementList_GetNextEvent(PwrtElementListRef list, uint32_t size, void* event,
                                      bool* wasEvent);
// An axis need's state: two unsigned 32-bit values (horizontal, vertical;
// 0x80000000 at rest, 0 full left or up, 0xFFFF0000 full right or down)
// and a zero. A button need reads 1 or 0 in the first value. paramErr for
// an unknown element or a size under 12.
OSStatus PwrtElement_GetComplexState(PwrtElementRef element, uint32_t size, void* state);
// Closes the controllers and the subsystem; the needs are forgotten.
void PwrtShutdown();
// A pass of the program's loop begins. Until the first call every look at
// the pads (an event drained, a state read) reads them anew; from then on
// the first look of each pass does, and a loop that runs no passes reads
// them every few milliseconds. The layer's start and shut-down end the
// pacing.
void PwrtNewPass();

// What the configuration window lists: the controllers connected now, and
// each need's name and binding (UTF-8).
std::vector<std::string> PwrtControllerNames();
struct PwrtNeedBinding {
    std::string name;
    std::string binding;
};
std::vector<PwrtNeedBinding> PwrtBindings();
// The passes the configuration window has been drawn in since the program
// started (tests).
uint32_t PlatformPadConfigurationPasses();
