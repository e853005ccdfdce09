/*
 * Lays out, draws and edits text in which each character has its own style. The styles stand in an
 * array parallel to the text, and LayOutStyledText adds the widths and the lines that drawing,
 * hit-testing and caret placement read. The edit and style functions leave the layout alone, so it
 * must be made again after them. Measuring and drawing go through the current port, whose text
 * settings are saved and put back. PlaceText and DrawText take a temporary record through the
 * whole path, from InitStyledText to DrawStyledText.
 */
#include "engine/app/QN_StyledText.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/graphics/QN_TextLayout.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_Text.h"

namespace {

constexpr unsigned char kReturn = 0x0D;
constexpr int16_t kSrcOr = 1;
constexpr RGBColor kSelectionColor = {0xB0B0, 0xD0D0, 0xFFFF};

bool IsBlank(unsigned char c) {
    return c == ' ' || c == '\t';
}

// Pins instead of wrapping: a line far down a long text stays at 32767 and does not come back as a
// negative coordinate.
int16_t Clamp16(int64_t value) {
    return int16_t(std::clamp<int64_t>(value, -32768, 32767));
}

int32_t Length(const StyledText& te) {
    return int32_t(te.text.size());
}

// The current port takes the style's font, face and size.
void UseStyle(const TextStyle& style) {
    TextFont(style.tsFont);
    TextFace(style.tsFace);
    TextSize(style.tsSize);
}

// Font information per style, measured once per layout or drawing.
class StyleMetrics {
public:
    // Colour is no part of the key, since it does not change the measures. A style not met before
    // is set in the port and left there, so callers hold a SavedTextState. The reference stays
    // good as long as this object lives, because map entries do not move.
    const FontInfo& Of(const TextStyle& style) {
        const auto key = std::make_tuple(style.tsFont, style.tsFace, style.tsSize);
        auto found = known_.find(key);
        if (found != known_.end())
            return found->second;
        UseStyle(style);
        FontInfo info;
        GetFontInfo(&info);
        return known_.emplace(key, info).first->second;
    }

private:
    std::map<std::tuple<int16_t, uint8_t, int16_t>, FontInfo> known_;
};

// The port's text settings and fore colour, put back when it ends.
class SavedTextState {
public:
    SavedTextState() {
        PushTextParams();
        GetForeColor(&fore_);
    }
    ~SavedTextState() {
        RGBForeColor(&fore_);
        PopTextParams();
    }
    // A copy would pop the text settings a second time.
    SavedTextState(const SavedTextState&) = delete;
    SavedTextState& operator=(const SavedTextState&) = delete;

private:
    RGBColor fore_;
};

int32_t LineX(const StyledText& te, const StyledLine& line) {
    const int32_t room = int32_t(te.destRect.right) - te.destRect.left;
    switch (te.just) {
    case teFlushRight:
        return te.destRect.right - line.width;
    case teCenter:
        return te.destRect.left + (room - line.width) / 2;
    default:
        return te.destRect.left;
    }
}

// The characters of a line that are drawn: all but a closing return.
int32_t DrawnEnd(const StyledText& te, const StyledLine& line) {
    return line.end > line.start && te.text[size_t(line.end - 1)] == kReturn ? line.end - 1
                                                                             : line.end;
}

// Reads the widths of the last layout, so the text must not have changed since. An empty range
// gives 0.
int32_t WidthOf(const StyledText& te, int32_t from, int32_t to) {
    int32_t sum = 0;
    for (int32_t i = from; i < to; ++i)
        sum += te.widths[size_t(i)];
    return sum;
}

// The line an offset's caret stands on: the line holding the character at
// offset; at the text's end the last line, or a new empty one after a
// closing return (index lines.size()).
size_t LineOfOffset(const StyledText& te, int32_t offset) {
    for (size_t k = 0; k < te.lines.size(); ++k)
        if (offset < te.lines[k].end)
            return k;
    const int32_t n = Length(te);
    if (te.lines.empty() || (n > 0 && te.text[size_t(n - 1)] == kReturn))
        return te.lines.size();
    return te.lines.size() - 1;
}

// The top and height of the empty line after the last one.
void EmptyLineAfter(const StyledText& te, int32_t* top, int16_t* height, int16_t* ascent) {
    StyleMetrics metrics;
    SavedTextState saved;
    // At the text's end StyleAt gives the last character's style, so the closing return sets the
    // height of the empty line; without text it is typingStyle.
    const FontInfo& info = metrics.Of(StyleAt(te, Length(te)));
    *top = StyledTextHeight(te);
    *ascent = info.ascent;
    *height = Clamp16(int32_t(info.ascent) + info.descent + info.leading);
}

// Lets callers leave the selection out of range or the wrong way round: 9 and 2 in a text of 5
// characters become 2 and 5.
void ClampSelection(StyledText* te) {
    const int32_t n = Length(*te);
    te->selStart = std::clamp(te->selStart, 0, n);
    te->selEnd = std::clamp(te->selEnd, 0, n);
    if (te->selStart > te->selEnd)
        std::swap(te->selStart, te->selEnd);
}

int32_t ClampOffset(const StyledText& te, int32_t offset) {
    return std::clamp(offset, 0, Length(te));
}

} // namespace

bool operator==(const TextStyle& a, const TextStyle& b) {
    // The filler is left out, so two styles that differ in it alone still form one run.
    return a.tsFont == b.tsFont && a.tsFace == b.tsFace && a.tsSize == b.tsSize &&
           a.tsColor.red == b.tsColor.red && a.tsColor.green == b.tsColor.green &&
           a.tsColor.blue == b.tsColor.blue;
}

// ---- The style scrap -------------------------------------------------------------------------

bool ReadStyleScrap(const uint8_t* data, size_t size, std::vector<StyleRun>* runs) {
    if (!data || !runs || size < 2)
        return false;
    const auto count = int16_t(GetU16(data));
    // Since size is at least 2 here, the subtraction cannot wrap. A count of 0 is valid and gives
    // an empty list, and bytes after the last run are ignored.
    if (count < 0 || size - 2 < size_t(count) * kStyleScrapRunBytes)
        return false;
    // Read into a list of its own, so that on failure the caller's list keeps what it held.
    std::vector<StyleRun> read;
    read.reserve(size_t(count));
    const uint8_t* p = data + 2;
    for (int16_t k = 0; k < count; ++k, p += kStyleScrapRunBytes) {
        StyleRun run;
        run.start = int32_t(GetU32(p));
        // Starts may repeat but must not fall: UseStyleScrap walks the runs forward and does not
        // go back.
        if (run.start < 0 || (!read.empty() && run.start < read.back().start))
            return false;
        run.height = int16_t(GetU16(p + 4));
        run.ascent = int16_t(GetU16(p + 6));
        run.style.tsFont = int16_t(GetU16(p + 8));
        run.style.tsFace = p[10];
        run.style.filler = 0;
        run.style.tsSize = int16_t(GetU16(p + 12));
        run.style.tsColor = RGBColor{GetU16(p + 14), GetU16(p + 16), GetU16(p + 18)};
        read.push_back(run);
    }
    *runs = std::move(read);
    return true;
}

std::vector<uint8_t> WriteStyleScrap(const std::vector<StyleRun>& runs) {
    std::vector<uint8_t> out;
    // The reader takes the count as a signed 16-bit number, so a larger one would come back
    // negative and be refused. Runs beyond 32767 are dropped.
    const size_t count = std::min<size_t>(runs.size(), 32767);
    PutU16(out, uint16_t(count));
    for (size_t k = 0; k < count; ++k) {
        const StyleRun& run = runs[k];
        // A run takes 20 bytes: 4 for the start, 2 each for height, ascent and font, 1 for the
        // face, 1 of filler, 2 for the size and 6 for the colour, at the offsets ReadStyleScrap
        // uses.
        PutU32(out, uint32_t(run.start));
        PutU16(out, uint16_t(run.height));
        PutU16(out, uint16_t(run.ascent));
        PutU16(out, uint16_t(run.style.tsFont));
        out.push_back(run.style.tsFace);
        out.push_back(0);
        PutU16(out, uint16_t(run.style.tsSize));
        PutU16(out, run.style.tsColor.red);
        PutU16(out, run.style.tsColor.green);
        PutU16(out, run.style.tsColor.blue);
    }
    return out;
}

// ---- Rectangle procedures --------------------------------------------------------------------

void StandardRectProc(int16_t verb, const Rect* rect) {
    // Verbs other than erase and 1 draw nothing.
    if (verb == kEraseVerb)
        EraseRect(rect);
    else if (verb == 1)
        PaintRect(rect);
}

// Leaves the background under the text as it is; DrawText picks this when erase is 0.
void NoEraseRectProc(int16_t, const Rect*) {}

// ---- The record ------------------------------------------------------------------------------

TextStyle DefaultTextStyle() {
    return TextStyle{kGenevaFamily, 0, 0, 12, RGBColor{0, 0, 0}};
}

// Drops whatever the record held. A typing style of one's own must be set after this and before
// SetStyledTextChars, which copies it to the characters.
void InitStyledText(StyledText* te, const Rect& dest, const Rect& view) {
    *te = StyledText{};
    te->destRect = dest;
    te->viewRect = view;
    te->typingStyle = DefaultTextStyle();
}

void SetStyledTextChars(StyledText* te, const unsigned char* text, int32_t length) {
    // A null text or a negative length empties the record.
    length = text ? std::max(length, 0) : 0;
    te->text.assign(text, text + length);
    te->styles.assign(size_t(length), te->typingStyle);
    te->selStart = te->selEnd = length;
}

// Run starts count from the offset from. Runs at 0 and 3 applied to 10 to 15 give 10 to 12 the
// first style and 13 and 14 the second. Characters before the first run's start take the first run
// too.
void UseStyleScrap(StyledText* te, int32_t from, int32_t to, const std::vector<StyleRun>& runs) {
    if (runs.empty())
        return;
    from = ClampOffset(*te, from);
    to = ClampOffset(*te, to);
    size_t k = 0;
    for (int32_t i = from; i < to; ++i) {
        const int64_t relative = int64_t(i) - from;
        // A loop and not a single step, since several runs may share a start; the last of them
        // wins.
        while (k + 1 < runs.size() && runs[k + 1].start <= relative)
            ++k;
        te->styles[size_t(i)] = runs[k].style;
    }
    te->typingStyle = runs.front().style;
}

void SetStyledTextStyle(StyledText* te, int32_t from, int32_t to, int16_t mode,
                        const TextStyle& style) {
    auto change = [mode, &style](TextStyle& s) {
        if (mode & doFont)
            s.tsFont = style.tsFont;
        // Faces add up: bold (1) set on italic (2) gives 3. Face 0 is the way to clear them.
        if (mode & doFace)
            s.tsFace = style.tsFace == 0 ? 0 : uint8_t(s.tsFace | style.tsFace);
        if (mode & doSize)
            s.tsSize = style.tsSize;
        if (mode & doColor)
            s.tsColor = style.tsColor;
    };
    from = ClampOffset(*te, from);
    to = ClampOffset(*te, to);
    // An empty range changes no character, just the style that text put into an empty record will
    // take.
    if (from >= to) {
        change(te->typingStyle);
        return;
    }
    for (int32_t i = from; i < to; ++i)
        change(te->styles[size_t(i)]);
}

TextStyle StyleAt(const StyledText& te, int32_t offset) {
    // The offset is clamped, so the text's end answers with the last character's style; without
    // characters it is typingStyle.
    if (te.styles.empty())
        return te.typingStyle;
    return te.styles[size_t(std::clamp(offset, 0, Length(te) - 1))];
}

std::vector<StyleRun> StyleRunsOf(const StyledText& te, int32_t from, int32_t to) {
    from = ClampOffset(te, from);
    to = ClampOffset(te, to);
    std::vector<StyleRun> runs;
    StyleMetrics metrics;
    SavedTextState saved;
    // Starts are stored relative to from, so that UseStyleScrap can lay the runs down at another
    // place. For the styles A A B B B, the range 1 to 5 gives A at 0 and B at 1.
    auto add = [&](int32_t start, const TextStyle& style) {
        const FontInfo& info = metrics.Of(style);
        runs.push_back(StyleRun{start, Clamp16(int32_t(info.ascent) + info.descent + info.leading),
                                info.ascent, style});
    };
    // An empty range still answers one run, the style at that offset, so the list is not empty.
    if (from >= to) {
        add(0, StyleAt(te, from));
        return runs;
    }
    for (int32_t i = from; i < to; ++i)
        if (runs.empty() || !(te.styles[size_t(i)] == runs.back().style))
            add(i - from, te.styles[size_t(i)]);
    return runs;
}

// ---- Layout and drawing ----------------------------------------------------------------------

void LayOutStyledText(StyledText* te) {
    ClampSelection(te);
    const int32_t n = Length(*te);
    te->lines.clear();
    te->widths.assign(size_t(n), 0);
    StyleMetrics metrics;
    SavedTextState saved;
    // CharWidths measures in the port's current style, so it is called once for each stretch of
    // equal styles. The widths must be complete before lines are broken, because FindLineEnd reads
    // them.
    for (int32_t a = 0; a < n;) {
        int32_t b = a + 1;
        while (b < n && te->styles[size_t(b)] == te->styles[size_t(a)])
            ++b;
        UseStyle(te->styles[size_t(a)]);
        CharWidths(te->text.data() + a, b - a, te->widths.data() + a);
        a = b;
    }
    const int32_t room = int32_t(te->destRect.right) - te->destRect.left;
    int32_t top = 0;
    for (int32_t start = 0; start < n;) {
        // The answer must lie beyond start, or this loop would not advance.
        const int32_t end = FindLineEnd(te->text.data(), te->widths.data(), n, start, room);
        // The three maxima are taken separately, so that mixed styles share one baseline. Ascent
        // 12 with descent 3 beside ascent 10 with descent 5 makes a line of 17, before leading,
        // though each style alone needs 15.
        int16_t ascent = 0, descent = 0, leading = 0;
        for (int32_t i = start; i < end; ++i) {
            const FontInfo& info = metrics.Of(te->styles[size_t(i)]);
            ascent = std::max(ascent, info.ascent);
            descent = std::max(descent, info.descent);
            leading = std::max(leading, info.leading);
        }
        // Closing blanks and the return stay in the line but not in its width, so that flush right
        // and centred lines align by their last visible character.
        int32_t shown = end;
        while (shown > start &&
               (te->text[size_t(shown - 1)] == kReturn || IsBlank(te->text[size_t(shown - 1)])))
            --shown;
        StyledLine line{start,  end,
                        top,    Clamp16(int32_t(ascent) + descent + leading),
                        ascent, WidthOf(*te, start, shown)};
        te->lines.push_back(line);
        // Tops count from 0 at the top of destRect, so the rectangle can move up or down without a
        // new layout.
        top += line.height;
        start = end;
    }
}

int32_t StyledTextHeight(const StyledText& te) {
    // The empty line after a closing return is not counted; this height is where EmptyLineAfter
    // puts it.
    return te.lines.empty() ? 0 : te.lines.back().top + te.lines.back().height;
}

void DrawStyledText(StyledText* te) {
    SavedTextState saved;
    // SavedTextState does not cover the clip, so the region is kept here and put back at the end.
    RgnHandle clip = NewRgn();
    GetClip(clip);
    ClipRect(&te->viewRect);
    TextMode(kSrcOr);
    const RectProc erase = te->rectProc ? te->rectProc : StandardRectProc;
    const bool showSelection = te->active && te->selStart < te->selEnd;
    for (const StyledLine& line : te->lines) {
        const int32_t y = int32_t(te->destRect.top) + line.top;
        const Rect box{Clamp16(y), te->destRect.left, Clamp16(int64_t(y) + line.height),
                       te->destRect.right};
        // The order in a line matters: erase, then the selection's colour, then the characters.
        // Painted later, either of the first two would cover the text.
        erase(kEraseVerb, &box);
        const int32_t drawnEnd = DrawnEnd(*te, line);
        int32_t x = LineX(*te, line);
        if (showSelection) {
            // The part of the selection in this line: 2 to 8 in a line from 5 to 10 gives 5 to 8.
            // Without overlap a is not below b, and nothing is painted.
            const int32_t a = std::max(te->selStart, line.start);
            const int32_t b = std::min(te->selEnd, line.end);
            if (a < b) {
                const Rect mark{box.top, Clamp16(x + WidthOf(*te, line.start, a)), box.bottom,
                                Clamp16(x + WidthOf(*te, line.start, b))};
                RGBForeColor(&kSelectionColor);
                PaintRect(&mark);
            }
        }
        for (int32_t a = line.start; a < drawnEnd;) {
            int32_t b = a + 1;
            while (b < drawnEnd && te->styles[size_t(b)] == te->styles[size_t(a)])
                ++b;
            const TextStyle& style = te->styles[size_t(a)];
            UseStyle(style);
            RGBForeColor(&style.tsColor);
            // The pen is placed anew for each stretch from the layout's widths, so that the
            // characters stand where the caret and hit-testing expect them. All stretches share
            // the line's baseline.
            MoveTo(Clamp16(x), Clamp16(y + line.ascent));
            DrawChars(te->text.data() + a, b - a);
            x += WidthOf(*te, a, b);
            a = b;
        }
    }
    // The caret needs an empty selection and the highlight a non-empty one, so at most one of them
    // shows. StyledCaretRect answers a rectangle without width, which is made one pixel wide here.
    if (te->active && te->caretVisible && te->selStart == te->selEnd) {
        Rect caret = StyledCaretRect(*te, te->selStart);
        caret.right = short(caret.left + 1);
        const RGBColor black{0, 0, 0};
        RGBForeColor(&black);
        PaintRect(&caret);
    }
    SetClip(clip);
    DisposeRgn(clip);
}

int32_t StyledOffsetOfPoint(const StyledText& te, Point point) {
    if (te.lines.empty())
        return 0;
    const int32_t y = int32_t(point.v) - te.destRect.top;
    // A point above the text stops at the first line, one below it at the last.
    size_t k = 0;
    while (k + 1 < te.lines.size() && y >= te.lines[k].top + te.lines[k].height)
        ++k;
    const StyledLine& line = te.lines[k];
    // Below a closing return the click means the empty line after it, which has no entry in lines.
    if (y >= line.top + line.height && k + 1 == te.lines.size() && te.text.back() == kReturn)
        return Length(te);
    const int32_t x = int32_t(point.h) - LineX(te, line);
    const int32_t drawnEnd = DrawnEnd(te, line);
    int32_t before = 0;
    for (int32_t i = line.start; i < drawnEnd; ++i) {
        const int32_t after = before + te.widths[size_t(i)];
        // The nearer edge of the character wins, and the middle counts as the right one. For a
        // character from 20 to 30, x 25 answers the offset after it and x 24 the one before it. An
        // x left of the line gives the line's start.
        if (after > x)
            return after - x <= x - before ? i + 1 : i;
        before = after;
    }
    // Right of a line closed by a return this is the offset before the return, which keeps the
    // caret on that line.
    return drawnEnd;
}

Rect StyledCaretRect(const StyledText& te, int32_t offset) {
    offset = ClampOffset(te, offset);
    const size_t k = LineOfOffset(te, offset);
    int32_t top;
    int16_t height;
    int32_t x;
    if (k == te.lines.size()) {
        int16_t ascent;
        EmptyLineAfter(te, &top, &height, &ascent);
        // A line of width 0 lets LineX place the caret by the alignment, for example in the middle
        // of a centred text.
        const StyledLine empty{offset, offset, top, height, ascent, 0};
        x = LineX(te, empty);
    } else {
        const StyledLine& line = te.lines[k];
        top = line.top;
        height = line.height;
        x = LineX(te, line) + WidthOf(te, line.start, offset);
    }
    const int32_t y = int32_t(te.destRect.top) + top;
    return Rect{Clamp16(y), Clamp16(x), Clamp16(int64_t(y) + height), Clamp16(x)};
}

// ---- Editing ---------------------------------------------------------------------------------

void InsertStyledChars(StyledText* te, const unsigned char* text, const TextStyle* styles,
                       int32_t length) {
    ClampSelection(te);
    // Taken before the deletion, which may remove the character it comes from: replacing the whole
    // of a text keeps its first character's style. Elsewhere the character before the selection
    // decides, and typingStyle counts just for an empty text.
    const TextStyle style = te->text.empty() || te->selStart == 0
                                ? (te->text.empty() ? te->typingStyle : te->styles[0])
                                : te->styles[size_t(te->selStart - 1)];
    // The selection goes even when there is nothing to insert, so an empty insertion acts as a
    // delete.
    DeleteStyledSelection(te);
    if (!text || length <= 0)
        return;
    // The given text and styles must not point into this record, since the deletion and the
    // insertion move its arrays. A styles array needs length entries.
    const auto at = ptrdiff_t(te->selStart);
    te->text.insert(te->text.begin() + at, text, text + length);
    if (styles)
        te->styles.insert(te->styles.begin() + at, styles, styles + length);
    else
        te->styles.insert(te->styles.begin() + at, size_t(length), style);
    te->selStart = te->selEnd = te->selStart + length;
}

void DeleteStyledSelection(StyledText* te) {
    ClampSelection(te);
    if (te->selStart == te->selEnd)
        return;
    // Both arrays lose the same range, which keeps styles[i] the style of text[i].
    te->text.erase(te->text.begin() + te->selStart, te->text.begin() + te->selEnd);
    te->styles.erase(te->styles.begin() + te->selStart, te->styles.begin() + te->selEnd);
    te->selEnd = te->selStart;
}

// ---- Gradients -------------------------------------------------------------------------------

RGBColor GradientColor(const RGBColor& start, const RGBColor& end, int32_t k, int32_t n) {
    // k 0 gives start and k equal to n gives end; without steps the answer is start.
    if (n <= 0)
        return start;
    auto step = [k, n](uint16_t a, uint16_t b) {
        // The product needs 64 bits: a difference of 65535 at k 40000 is about 2.6 billion, beyond
        // a 32-bit int.
        return uint16_t(int32_t(a) + (int32_t(b) - int32_t(a)) * int64_t(k) / n);
    };
    return RGBColor{step(start.red, end.red), step(start.green, end.green),
                    step(start.blue, end.blue)};
}

void ColorGradient(StyledText* te, int32_t from, int32_t to, const RGBColor& start,
                   const RGBColor& end) {
    from = ClampOffset(*te, from);
    to = ClampOffset(*te, to);
    const int32_t n = to - from;
    // k stops at n - 1, so the last character falls one step short of end: four characters from 0
    // to 1000 get 0, 250, 500 and 750.
    for (int32_t k = 0; k < n; ++k)
        te->styles[size_t(from + k)].tsColor = GradientColor(start, end, k, n);
}

void WordGradient(StyledText* te, int32_t from, int32_t to, const RGBColor& start,
                  const RGBColor& end, bool (*stop)()) {
    from = ClampOffset(*te, from);
    to = ClampOffset(*te, to);
    for (int32_t i = from; i < to;) {
        // Just the space parts words; tabs and returns are coloured as part of a word.
        if (te->text[size_t(i)] == ' ') {
            ++i;
            continue;
        }
        // stop is asked before each word that does not begin at from. Words coloured by then keep
        // their colours.
        if (i > from && stop && stop())
            return;
        int32_t wordEnd = i;
        while (wordEnd < to && te->text[size_t(wordEnd)] != ' ')
            ++wordEnd;
        // Each word runs through the whole gradient by itself, starting again at start.
        ColorGradient(te, i, wordEnd, start, end);
        i = wordEnd;
    }
}

// ---- Placing stored and given text -----------------------------------------------------------

void PlaceText(ConstStringPtr name, Rect* rect) {
    if (!rect)
        return;
    void* text = nullptr;
    if (LoadData_Name(&text, FourCC("TEXT"), name) != noErr || !text)
        return;
    void* scrap = nullptr;
    dataPARAMS.reportErrors = 0;
    const OSErr err = LoadData_Name(&scrap, FourCC("styl"), name);
    std::vector<StyleRun> runs;
    if (err != noErr || !scrap) {
        // From here on the loaded text belongs to this function, so each way out releases it.
        DisposeData(&text);
        ReportResError("PlaceText()"_p);
        return;
    }
    const bool readable =
        ReadStyleScrap(static_cast<const uint8_t*>(scrap), GetPtrSize(scrap), &runs);
    // The runs are copies, so the scrap can go whether or not it was readable.
    DisposeData(&scrap);
    if (!readable) {
        DisposeData(&text);
        ParamText_(name, nullptr, nullptr, nullptr);
        ErrorDialog("The style runs of the styled text \"^0\" are damaged."_p, "PlaceText()"_p, 0,
                    1);
        return;
    }
    StyledText te;
    InitStyledText(&te, *rect, *rect);
    SetStyledTextChars(&te, static_cast<const unsigned char*>(text),
                       int32_t(std::min<size_t>(GetPtrSize(text), INT32_MAX)));
    // SetStyledTextChars has copied the characters, so the block is released before the drawing.
    DisposeData(&text);
    // A scrap with no runs leaves the default style on the whole text.
    UseStyleScrap(&te, 0, Length(te), runs);
    LayOutStyledText(&te);
    DrawStyledText(&te);
}

void DrawText(ConstStringPtr text, Rect* rect, const TextStyle* style, int16_t alignment,
              uint8_t erase) {
    // Setting the style is what draws the text: without one, nothing shows.
    if (!text || !rect || !style)
        return;
    StyledText te;
    InitStyledText(&te, *rect, *rect);
    te.rectProc = erase ? StandardRectProc : NoEraseRectProc;
    // Must come after InitStyledText, which resets the typing style, and before the characters are
    // set, which take it over.
    te.typingStyle = *style;
    // A Pascal string: the first byte is the length, at most 255, and the characters follow it.
    SetStyledTextChars(&te, text + 1, text[0]);
    te.just = alignment;
    LayOutStyledText(&te);
    DrawStyledText(&te);
}

// ---- Font numbers ----------------------------------------------------------------------------

int16_t GetFontNum(ConstStringPtr name) {
    if (!name)
        return 0;
    const int16_t family = PlatformFontFamilyOfName(name + 1, name[0]);
    // A name the platform does not know gives 0, the same as a null name.
    return family < 0 ? 0 : family;
}

int16_t GetFontNum(const char* name) {
    return name ? GetFontNum(static_cast<ConstStringPtr>(PStr(name))) : int16_t(0);
}
