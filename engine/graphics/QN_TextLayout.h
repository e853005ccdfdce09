// Text laid out in rectangles: a counted run of Mac Roman text cut into
// lines that fit a width, drawn line by line into the current port, its
// lines counted, and offsets translated to lines, columns and character
// boxes and back. Everything measures and draws in the current port's
// font, face, size and colour (set with the text parameters, QN_Ports.h).
//
// One cutter serves every operation here and the styled text
// (QN_StyledText.h), so a position found by one matches what another
// draws: a line ends after a return character (0x0D); otherwise it holds
// the words that fit the width, each with the blanks (spaces and tabs)
// that follow it, which never make a line overflow; a word wider than a
// whole line is cut where the width runs out, at least one character to a
// line. The no-break space (0xCA) is part of its word.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

// The end (exclusive) of the line that starts at start, given each
// character's width: length when the rest of the text fits.
int32_t FindLineEnd(const unsigned char* text, const int16_t* widths, int32_t length, int32_t start,
                    int32_t width);

// Ascent + descent + leading of the current port's font.
int16_t FontHeight();

// Draws the text into rect and answers its number of lines (drawn or not).
// lineHeight: pixels from one line's top to the next; negative: ascent +
// descent + 2 x margin of the font. h and v scroll the text left and up.
// margin: an inset on the left, the right and above the first line. With
// clip, drawing is clipped to rect and a line is drawn only while
// lineHeight is positive and its top (lineHeight x n - v) is above rect's
// height. outlineColor: an entry of mainCLUT (-1 none) in which each line
// is first drawn outlined and condensed (the current colour without
// mainCLUT).
int32_t DrawStringInRect(const char* text, uint32_t length, Rect rect, int16_t lineHeight,
                         int32_t h, int32_t v, uint8_t clip, uint16_t margin, int16_t outlineColor);
// The number of lines the text takes at the width; draws nothing.
int32_t MeasureStringLines(const char* text, uint32_t length, int32_t width);
// The line (from 0) of the character at offset (at most length) at the
// width: the first line whose end is at or after offset, so an offset at a
// line's end belongs to that line; the last line for the text's end.
int32_t FindLineOfCharInString(const char* text, uint32_t length, uint32_t offset, int32_t width);
// The offset of the first character of that line.
int32_t FindWrapOfCharInString(const char* text, uint32_t length, uint32_t offset, int32_t width);
// offset - FindWrapOfCharInString.
int32_t FindColumnOfCharInString(const char* text, uint32_t length, uint32_t offset, int32_t width);
// The offset of the first character of line number line: 0 below line 1,
// length when the text has fewer lines.
int32_t FindWrapOfLineInString(const char* text, uint32_t length, int32_t line, int32_t width);
// The box of the character at offset as DrawStringInRect places it (width
// 0 at the text's end).
Rect FindBoundsOfCharInString(const char* text, uint32_t length, uint32_t offset, Rect rect,
                              int16_t lineHeight, int32_t h, int32_t v, uint16_t margin);
// The offset nearest to the point: above rect, 0; on a line, the nearer
// character boundary (the later one on a tie); right of a line's text,
// the line's end; below the last line, the text's end. A lineHeight of 0
// counts as the font's height, as a negative one does.
int32_t FindCharByPointInString(const char* text, uint32_t length, Point point, Rect rect,
                                int16_t lineHeight, int32_t h, int32_t v, uint16_t margin);
