#include "game/ending/GH3_EndingStandIns.h"

#include "game/render/GH3_DrawTrace.h"

// Stand-in: prince.
void TavrinStand() {}

// Stand-in: prince.
void DrawTavrin() {
    TraceDraw("DrawTavrin");
}

// Stand-in: story text and letterbox.
void DrawLetterbox() {
    TraceDraw("DrawLetterbox");
}

// Stand-in: prince.
void PlaceTavrin(short, short) {}

// Stand-in: story text and letterbox.
void ClearStoryText() {}

// Stand-in: prince.
void AnimateTavrin() {}

// Stand-in: story text and letterbox.
void AnimateStoryText() {}

// Stand-in: story text and letterbox (the end screen's credits use it too).
Array<Str255> storyTEXT;
