// The hero configuration: a panel drawn over the main screen in which the
// player names a new hero, binds the nine control keys, picks the four
// clothing colours with the hero on the main screen as the live preview,
// sets "Show Exits Marker" and sees the skill. HeroFile::Configure runs it
// as its own modal loop ("Configure" for the modal-wait hooks, its key
// capture included) until "Save" or "Cancel".
//
// GH3_HeroConfig.cpp: the panel, the name, the colours and the outcomes;
// GH3_KeyCapture.cpp: the key boxes and the key capture.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

class GH3Buttons;
class GH3CheckList;
class HeroFile;

// The name and skill boxes (screen coordinates) and the profile edited.
class ConfigBox {
public:
    // The name box: state 0 black, 1 the colour of the typed name, 2 red
    // (refused).
    void DrawName(int8_t state);
    // The caret's rectangle after the profile's name; nothing for null.
    void GetCaret(Rect* out);
    // One blink step: the caret shows while counter < 4; the counter runs
    // 0 to 8 and round again.
    void DrawCaret(int8_t& counter);
    // "Novice" to "Advanced"; nothing for a skill outside 0-3.
    void DrawSkill();
    // The swatch of clothing part 0-3 (shirt, pants, boots, hair).
    void DrawColorBox(int8_t part);

    Rect nameRect = {0, 0, 0, 0};
    Rect skillRect = {0, 0, 0, 0};
    // A new hero's name is selected when the panel opens, so that what is
    // typed first replaces the name given ("Holvik"); drawn highlighted.
    uint8_t nameSelected = 0;
    HeroFile* hero = nullptr;
};

extern ConfigBox configBOX;
// Made anew by every opening: "Save", "Cancel", "Defaults"; and the one
// check box "Show Exits Marker".
extern GH3Buttons* configButtons;
extern GH3CheckList* configCheckList;
// Set once the key boxes and swatches are in screen coordinates.
extern uint8_t keyRectsMapped;
// The text of the key box being drawn.
extern Str255 keySTR;

// The button row and the check box in their current states.
void UpdateConfigButtons();
// The main screen's hero over its saved background: the live preview.
void RedrawHero();

// The key box (0-8) under the point, the first in slot order; -1 for none.
int8_t KeyBoxAt(Point where);
// The key capture for a click in key box box of the hero's bindings, until
// a key is taken or a click falls outside every key box. *selected is the
// box selected before (-1 for none) and becomes the last one selected.
void CaptureKeys(HeroFile* hero, int8_t box, int8_t* selected);
