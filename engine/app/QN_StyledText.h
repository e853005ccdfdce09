// Styled text: characters with a font, face, size and colour each, laid out
// in a rectangle with word wrapping and an alignment, and drawn into the
// current port. The engine's own styled text engine in place of the
// platform's (TextEdit): the same layout the game's help boxes, handbook and
// story pages expect, the style runs of stored 'styl' data, and the
// alignment of DrawText.
//
// Stored styled text is a pair of resources of one name in the current
// resource file: 'TEXT' (the characters, Mac Roman, no length prefix) and
// 'styl' (the style scrap, big-endian): a 16-bit run count, then per run a
// 32-bit first character, the line height and ascent the run was measured
// with, the font family number (QN_Fonts.h), the face bits, a filler byte,
// the size and the colour's red, green and blue (20 bytes).
//
// Lines are cut as the text layout cuts them (QN_TextLayout.h), at the
// rectangle's width; a line is as high as its tallest style (ascent +
// descent + leading). Drawing erases each line's box across the rectangle
// through the record's rectangle procedure, then draws the characters in
// their styles over it.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// Alignments.
constexpr int16_t teFlushLeft = -2;
constexpr int16_t teFlushRight = -1;
constexpr int16_t teFlushDefault = 0; // left, for this system's scripts
constexpr int16_t teCenter = 1;

// What SetStyledTextStyle changes.
constexpr int16_t doFont = 1;
constexpr int16_t doFace = 2; // a plain face clears the faces; others add theirs
constexpr int16_t doSize = 4;
constexpr int16_t doColor = 8;
constexpr int16_t doAll = 15;

struct TextStyle {
    int16_t tsFont;
    uint8_t tsFace; // style bits: bold 1, italic 2, underline 4, outline 8,
                    // shadow 16, condense 32, extend 64
    uint8_t filler;
    int16_t tsSize;
    RGBColor tsColor;
};

bool operator==(const TextStyle& a, const TextStyle& b);

// One run of a style scrap.
struct StyleRun {
    int32_t start;  // the run's first character
    int16_t height; // line height and ascent of the style, as measured
    int16_t ascent;
    TextStyle style;
};

constexpr size_t kStyleScrapRunBytes = 20;

// Reads a 'styl' scrap. False for damaged data: fewer than 2 bytes, a
// negative count, fewer bytes than the count needs, a negative first
// character or runs out of order. A count of 0 gives no runs.
bool ReadStyleScrap(const uint8_t* data, size_t size, std::vector<StyleRun>* runs);
// The scrap's bytes.
std::vector<uint8_t> WriteStyleScrap(const std::vector<StyleRun>& runs);

// A rectangle-drawing procedure of the kind a port's drawing procedures
// hold; verb 2 erases.
using RectProc = void (*)(int16_t verb, const Rect* rect);
constexpr int16_t kEraseVerb = 2;
// The standard procedure: erase fills with the back colour, paint with the
// fore colour; the other verbs draw nothing here.
void StandardRectProc(int16_t verb, const Rect* rect);
// A procedure that draws nothing: text drawn with it leaves the picture
// under it.
void NoEraseRectProc(int16_t verb, const Rect* rect);

struct StyledLine {
    int32_t start;
    int32_t end; // exclusive; a return character ends its line
    int32_t top; // from the destination's top
    int16_t height;
    int16_t ascent;
    int32_t width; // without the trailing blanks and return
};

// A styled text record.
struct StyledText {
    Rect destRect = {0, 0, 0, 0}; // where lines are laid out; its width wraps them
    Rect viewRect = {0, 0, 0, 0}; // drawing is clipped to it
    int16_t just = teFlushDefault;
    std::vector<unsigned char> text;
    std::vector<TextStyle> styles; // one per character
    TextStyle typingStyle;         // of text typed where no character gives one
    int32_t selStart = 0;
    int32_t selEnd = 0;
    RectProc rectProc = StandardRectProc;
    uint8_t active = 0;       // shows its selection and caret
    uint8_t caretVisible = 0; // the caret's blink phase
    uint32_t caretTicks = 0;
    // The layout, made by LayOutStyledText.
    std::vector<StyledLine> lines;
    std::vector<int16_t> widths; // per character
};

// The engine's plain style: Geneva 12, plain, black.
TextStyle DefaultTextStyle();

// An empty record over the rectangles, in the default style.
void InitStyledText(StyledText* te, const Rect& dest, const Rect& view);
// Replaces the characters; all take the typing style; the selection goes
// to the end.
void SetStyledTextChars(StyledText* te, const unsigned char* text, int32_t length);
// Applies a scrap's runs to the characters from..to, run starts counted from
// from. Characters before the first run take the first run's style; no runs
// change nothing.
void UseStyleScrap(StyledText* te, int32_t from, int32_t to, const std::vector<StyleRun>& runs);
// Changes what mode says of the style of the characters from..to (and the
// typing style when the range is empty).
void SetStyledTextStyle(StyledText* te, int32_t from, int32_t to, int16_t mode,
                        const TextStyle& style);
// The runs of equal styles from..to, starts counted from from, each with its
// style's line height and ascent.
std::vector<StyleRun> StyleRunsOf(const StyledText& te, int32_t from, int32_t to);
// The style of character offset (the typing style for an empty text).
TextStyle StyleAt(const StyledText& te, int32_t offset);

// Cuts the text into lines at the destination's width.
void LayOutStyledText(StyledText* te);
// The height of all lines.
int32_t StyledTextHeight(const StyledText& te);
// Draws every line (and, while active, the selection and caret) into the
// current port, clipped to the view; each line's box is first passed to
// the record's rectangle procedure to be erased.
void DrawStyledText(StyledText* te);
// The offset nearest to a point of the port.
int32_t StyledOffsetOfPoint(const StyledText& te, Point point);
// Where the caret stands before offset: its top, left and height.
Rect StyledCaretRect(const StyledText& te, int32_t offset);

// Replaces the selection by the characters, each in its style (null: the
// style the insertion point has); the caret ends after them.
void InsertStyledChars(StyledText* te, const unsigned char* text, const TextStyle* styles,
                       int32_t length);
// Removes the selection's characters.
void DeleteStyledSelection(StyledText* te);

// A colour k steps of n from start toward end: each component start +
// (end - start) x k / n, truncated toward zero.
RGBColor GradientColor(const RGBColor& start, const RGBColor& end, int32_t k, int32_t n);
// Colours from..to character by character from start toward end.
void ColorGradient(StyledText* te, int32_t from, int32_t to, const RGBColor& start,
                   const RGBColor& end);
// Colours each word (a run of characters other than the space) of from..to
// from start toward end over its own length; the spaces keep their colour.
// Stops early, between two words, when stop answers true.
void WordGradient(StyledText* te, int32_t from, int32_t to, const RGBColor& start,
                  const RGBColor& end, bool (*stop)());

// Draws the stored styled text of the name (its 'TEXT' and 'styl') wrapped
// into the rectangle of the current port. A missing 'styl' is the resource
// error report with the context "PlaceText()", which ends the program; so
// is a damaged one.
void PlaceText(ConstStringPtr name, Rect* rect);
// Draws the text in one style, wrapped into the rectangle and aligned;
// without erase, over the picture already there. Without a style nothing is
// drawn.
void DrawText(ConstStringPtr text, Rect* rect, const TextStyle* style, int16_t alignment,
              uint8_t erase);

// The font family number of a font name (QN_Fonts.h); 0, the system font,
// for a name the registry does not know.
int16_t GetFontNum(ConstStringPtr name);
int16_t GetFontNum(const char* name);
