// Text in the current port (QN_Offscreen.h): the pen, and measuring and
// drawing a line of Mac Roman text with FreeType in the port's font family
// (through the font registry, QN_Fonts.h), face, size and transfer mode,
// in its fore colour. Sizes are pixels; size 0 is 12.
//
// Faces: bold takes the family's bold file (or emboldens), italic slants,
// underline draws a line under the baseline, outline draws the glyphs'
// one-pixel rim only; outline and extend widen each character by one
// pixel, condense narrows it by one. Shadow is not drawn.
// Transfer modes: srcCopy (0) fills each character's cell with the back
// colour first; any other mode draws the glyphs only. Antialiased edges
// blend into 16- and 32-bit maps; indexed maps take the fore colour where a
// pixel is at least half covered.
//
// Without any font file, text is measured in fixed cells (width size / 2,
// ascent size - size / 4, descent size / 4) and nothing is drawn.
//
// Drawing stays inside the current port's clip (QN_Offscreen.h).
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// Style bits of a port's text face.
constexpr int16_t kBoldStyle = 1;
constexpr int16_t kItalicStyle = 2;
constexpr int16_t kUnderlineStyle = 4;
constexpr int16_t kOutlineStyle = 8;
constexpr int16_t kShadowStyle = 16;
constexpr int16_t kCondenseStyle = 32;
constexpr int16_t kExtendStyle = 64;

struct FontInfo {
    int16_t ascent;
    int16_t descent;
    int16_t widMax;
    int16_t leading;
};

// The pen of the current port: where the next text starts, on its baseline.
void MoveTo(int16_t h, int16_t v);
void Move(int16_t dh, int16_t dv);
void GetPen(Point* pen);

// The width of the text in the current port's text settings.
int16_t StringWidth(ConstStringPtr text);
// The width of each of the length characters of the text (Mac Roman bytes,
// no length prefix) in the current port's text settings, into widths. The
// widths of a run add up to what StringWidth answers for it.
void CharWidths(const unsigned char* text, int32_t length, int16_t* widths);
// The current port's font's ascent, descent, widest advance and leading.
void GetFontInfo(FontInfo* info);
// Draws the text from the pen, which moves to its end.
void DrawString(ConstStringPtr text);
// Draws count characters (Mac Roman bytes, no length prefix, any length)
// from the pen, which moves to their end.
void DrawChars(const unsigned char* text, int32_t count);
