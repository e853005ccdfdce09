/*
 * Cuts text into lines, draws them and converts between offsets and places. Each call measures the
 * whole text once into a MeasuredText and cuts it from the first character with FindLineEnd,
 * passing each line's end on as the next line's start. Because drawing, counting and hit testing
 * share that walk, they agree as long as the port's font settings, the width and the margin are
 * the same. Nothing is kept between calls, so the cost grows with the length of the text.
 */
#include "engine/graphics/QN_TextLayout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"

namespace {

constexpr unsigned char kReturn = 0x0D;

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// Sums are made in 64 bits and pinned here, so a far scrolled place sticks at the edge of the
// 16-bit range instead of wrapping back into view.
int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

// The text with each character's width in the current port's settings.
struct MeasuredText {
    // Null bytes count as an empty text whatever count says, and a count above the signed 32-bit
    // range is cut to it.
    MeasuredText(const char* bytes, uint32_t count)
        : text(reinterpret_cast<const unsigned char*>(bytes)),
          length(bytes ? int32_t(std::min<uint32_t>(count, std::numeric_limits<int32_t>::max()))
                       : 0),
          widths(size_t(length)) {
        CharWidths(text, length, widths.data());
    }

    int32_t LineEnd(int32_t start, int32_t lineWidth) const {
        return FindLineEnd(text, widths.data(), length, start, lineWidth);
    }

    int32_t Width(int32_t from, int32_t to) const {
        int32_t sum = 0;
        for (int32_t i = from; i < to; ++i)
            sum += widths[size_t(i)];
        return sum;
    }

    // The line of offset and its start (FindLineOfCharInString).
    int32_t LineOf(int32_t offset, int32_t lineWidth, int32_t* lineStart) const {
        offset = std::min(offset, length);
        int32_t start = 0;
        int32_t line = 0;
        for (;;) {
            const int32_t end = LineEnd(start, lineWidth);
            if (end >= length || end >= offset)
                break;
            start = end;
            ++line;
        }
        *lineStart = start;
        return line;
    }

    // Line starts are not stored, so this cuts again from the top for each request. Running out of
    // text gives length, which callers can use as an empty line.
    int32_t StartOfLine(int32_t line, int32_t lineWidth) const {
        int32_t start = 0;
        for (int32_t n = 0; n < line; ++n) {
            if (start >= length)
                return length;
            start = LineEnd(start, lineWidth);
        }
        return start;
    }

    // Only the pointer is kept, so the caller's bytes must outlive this object. The declaration
    // order matters too: length is initialised before widths, whose size is taken from it.
    const unsigned char* text;
    int32_t length;
    std::vector<int16_t> widths;
};

// Without the limit a large unsigned offset would turn negative and be taken for a place before
// the text.
int32_t ClampOffset(uint32_t offset) {
    return int32_t(std::min<uint32_t>(offset, std::numeric_limits<int32_t>::max()));
}

int16_t FontLineHeight(uint16_t margin) {
    FontInfo info;
    GetFontInfo(&info);
    return Clamp16(int32_t(info.ascent) + info.descent + 2 * int32_t(margin));
}

// One line at the pen place: first outlined and condensed in the outline
// colour when one is given, then as it is.
void DrawLine(const unsigned char* text, int32_t count, int16_t h, int16_t v,
              int16_t outlineColor) {
    // The return belongs to its line for counting and offsets, but it is not handed to DrawChars
    // as a character.
    if (count > 0 && text[count - 1] == kReturn)
        --count;
    if (outlineColor != -1) {
        // Face and colour are saved so that the second pass, and the caller afterwards, get the
        // port's own settings back.
        const int16_t face = GetTextFace();
        RGBColor fore;
        GetForeColor(&fore);
        TextFace(int16_t(face | kOutlineStyle | kCondenseStyle));
        // ctSize is the index of a colour table's last entry, not the number of entries, hence the
        // <=. An index outside the table leaves the current colour in use.
        if (mainCLUT && outlineColor >= 0 && outlineColor <= (**mainCLUT).ctSize)
            RGBForeColor(&(**mainCLUT).ctTable[outlineColor].rgb);
        MoveTo(h, v);
        DrawChars(text, count);
        TextFace(face);
        RGBForeColor(&fore);
    }
    MoveTo(h, v);
    DrawChars(text, count);
}

} // namespace

int32_t FindLineEnd(const unsigned char* text, const int16_t* widths, int32_t length, int32_t start,
                    int32_t width) {
    // With nothing left to cut the answer is length, never below 0, which ends the callers' loops.
    if (!text || !widths || start >= length)
        return std::max(length, 0);
    int32_t x = 0;
    int32_t breakAfter = -1; // after the last blank met on this line
    for (int32_t i = start; i < length; ++i) {
        const unsigned char c = text[i];
        if (c == kReturn)
            return i + 1;
        // Blanks add their width without being tested, so they may hang over the edge, yet they
        // still push the next word to a new line. With characters 10 wide and a width of 35, "ab
        // cd" reaches 30 after the blank; c would make 40, so the line ends at 3.
        if (IsBlank(c)) {
            x += widths[i];
            breakAfter = i + 1;
            continue;
        }
        // The i > start test lets the first character through even when it is too wide. Without it
        // the line would end where it began and the callers' loops would not advance.
        if (i > start && x + widths[i] > width)
            return breakAfter > start ? breakAfter : i;
        x += widths[i];
    }
    return length;
}

int16_t FontHeight() {
    FontInfo info;
    GetFontInfo(&info);
    return Clamp16(int32_t(info.ascent) + info.descent + info.leading);
}

int32_t DrawStringInRect(const char* text, uint32_t length, Rect rect, int16_t lineHeight,
                         int32_t h, int32_t v, uint8_t clip, uint16_t margin,
                         int16_t outlineColor) {
    const MeasuredText measured(text, length);
    FontInfo info;
    GetFontInfo(&info);
    if (lineHeight < 0)
        lineHeight = FontLineHeight(margin);
    RgnHandle saved = nullptr;
    if (clip) {
        // ClipRect replaces the port's clip, so the old one is copied into a region of its own
        // first and put back after the loop.
        saved = NewRgn();
        GetClip(saved);
        ClipRect(&rect);
    }
    const int32_t lineWidth = int32_t(rect.right) - rect.left - 2 * int32_t(margin);
    const int32_t height = int32_t(rect.bottom) - rect.top;
    int32_t lines = 0;
    // Lines that are not drawn are still cut and counted, so the result does not depend on
    // scrolling or on the clip.
    for (int32_t start = 0; start < measured.length; ++lines) {
        const int32_t end = measured.LineEnd(start, lineWidth);
        const int64_t top = int64_t(lineHeight) * lines;
        // With lineHeight 12, v 24 and a height of 30, tops up to 48 pass (48 - 24 = 24) and 60
        // does not. Lines scrolled off above are still sent and cut by the clip region.
        if (!clip || (lineHeight > 0 && top - v < height))
            DrawLine(measured.text + start, end - start, Clamp16(int64_t(rect.left) + margin - h),
                     Clamp16(int64_t(rect.top) + top + margin + info.ascent - v), outlineColor);
        start = end;
    }
    if (clip) {
        SetClip(saved);
        DisposeRgn(saved);
    }
    return lines;
}

int32_t MeasureStringLines(const char* text, uint32_t length, int32_t width) {
    // Clipping together with a line height of 0 makes DrawStringInRect skip each DrawLine, which
    // leaves only the count. With no margin, the rectangle's width is the line width.
    const Rect rect{0, 0, 0, Clamp16(width)};
    return DrawStringInRect(text, length, rect, 0, 0, 0, 1, 0, -1);
}

int32_t FindLineOfCharInString(const char* text, uint32_t length, uint32_t offset, int32_t width) {
    const MeasuredText measured(text, length);
    int32_t start;
    return measured.LineOf(ClampOffset(offset), width, &start);
}

int32_t FindWrapOfCharInString(const char* text, uint32_t length, uint32_t offset, int32_t width) {
    const MeasuredText measured(text, length);
    int32_t start;
    measured.LineOf(ClampOffset(offset), width, &start);
    return start;
}

int32_t FindColumnOfCharInString(const char* text, uint32_t length, uint32_t offset,
                                 int32_t width) {
    return ClampOffset(offset) - FindWrapOfCharInString(text, length, offset, width);
}

int32_t FindWrapOfLineInString(const char* text, uint32_t length, int32_t line, int32_t width) {
    if (line < 1)
        return 0;
    const MeasuredText measured(text, length);
    return measured.StartOfLine(line, width);
}

Rect FindBoundsOfCharInString(const char* text, uint32_t length, uint32_t offset, Rect rect,
                              int16_t lineHeight, int32_t h, int32_t v, uint16_t margin) {
    const MeasuredText measured(text, length);
    const int32_t at = std::min(ClampOffset(offset), measured.length);
    const int32_t lineWidth = int32_t(rect.right) - rect.left - 2 * int32_t(margin);
    int32_t start;
    const int32_t line = measured.LineOf(at, lineWidth, &start);
    if (lineHeight < 0)
        lineHeight = FontLineHeight(margin);
    const int32_t w = at < measured.length ? measured.widths[size_t(at)] : 0;
    // The sum runs through the character itself, so it gives the right edge, and taking off w
    // gives the left. With widths of 6, a line start of 3 and offset 5, the box runs from 12 to 18
    // before the shift by dh.
    const int32_t right = measured.Width(start, at < measured.length ? at + 1 : at);
    const int64_t dh = int64_t(rect.left) + margin - h;
    const int64_t dv = int64_t(rect.top) - v;
    return Rect{Clamp16(int64_t(lineHeight) * line + margin + dv), Clamp16(right - w + dh),
                Clamp16(int64_t(lineHeight) * (line + 1) - margin + dv), Clamp16(right + dh)};
}

int32_t FindCharByPointInString(const char* text, uint32_t length, Point point, Rect rect,
                                int16_t lineHeight, int32_t h, int32_t v, uint16_t margin) {
    // A height of 0 would divide by zero below; it asks for the font's
    // height as a negative one does.
    if (lineHeight <= 0)
        lineHeight = std::max<int16_t>(FontLineHeight(margin), 1);
    // Drawing subtracts the scroll, so adding it here brings the point back to the unscrolled
    // text.
    const int64_t pointH = int64_t(point.h) + h;
    const int64_t pointV = int64_t(point.v) + v;
    if (pointV < rect.top)
        return 0;
    const MeasuredText measured(text, length);
    const int32_t lineWidth = int32_t(rect.right) - rect.left - 2 * int32_t(margin);
    const int64_t line64 = (pointV - rect.top) / lineHeight;
    // The cap is one below the largest value so that line + 1 below cannot overflow.
    const auto line = int32_t(std::min<int64_t>(line64, std::numeric_limits<int32_t>::max() - 1));
    const int32_t start = measured.StartOfLine(line, lineWidth);
    // Below the last line both starts equal length, so the loop does not run and the text's end is
    // returned.
    const int32_t end = measured.StartOfLine(line + 1, lineWidth);
    const int64_t x = pointH - (int64_t(rect.left) + margin);
    int64_t before = 0;
    for (int32_t i = start; i < end; ++i) {
        const int64_t after = before + measured.widths[size_t(i)];
        // With a character from 20 to 30, x = 24 is nearer the left edge and gives i, while x = 25
        // is a tie and gives i + 1. A point left of the text gives the line's start.
        if (after > x)
            return after - x <= x - before ? i + 1 : i;
        before = after;
    }
    return end;
}
