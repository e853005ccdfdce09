// Reading the sheet sources: the registration list, the hero's frame table
// and the layouts, each line checked where it stands.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/platform/QN_MacRoman.h"
#include "tools/datakit/Sheets.h"

namespace {

// Besides capping a sheet's sides, this bounds the numbers ParseNumbers accepts, from -2048 to
// 2048. That range is why the casts to int16_t in ParseRect and ParseAlign cannot lose anything; a
// larger limit has to stay within int16_t.
constexpr int kMaxSheetSide = 2048;
constexpr int kMaxArrayFrames = 127; // array sizes are stored as signed bytes

// The whole text must be one decimal number between low and high, both included. "12a" fails
// because strtol stops before the end, and an overflowing number fails because strtol returns the
// largest long, which is above high. value is written only on success.
bool ParseInt(const std::string& text, int low, int high, int& value) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol then returns 0 with *end at the terminator, which
    // would pass for a 0 wherever low allows one.
    if (text.empty() || *end != '\0' || n < low || n > high)
        return false;
    value = int(n);
    return true;
}

// "ROWSxCOLUMNS" giving `count` frames.
bool ParseShape(const std::string& text, int count, int& rows, int& columns) {
    const size_t x = text.find('x');
    // With each side capped at 127, the product is at most 16129 and cannot overflow. "3x4" passes
    // for a count of 12 and fails for 10. rows or columns may already be written when the result
    // is false, so callers must give up on the line.
    return x != std::string::npos && ParseInt(text.substr(0, x), 1, kMaxArrayFrames, rows) &&
           ParseInt(text.substr(x + 1), 1, kMaxArrayFrames, columns) && rows * columns == count;
}

// Numbers separated by commas: "0,284,12,296".
bool ParseNumbers(const std::string& text, size_t count, std::vector<int>& numbers) {
    numbers.clear();
    size_t start = 0;
    // The <= gives an empty last piece its turn. For "1,2," start reaches 4, the text's size, and
    // ParseInt refuses the empty piece; with < the trailing comma would go unnoticed. After a
    // normal last piece, start is size + 1 and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        int n = 0;
        if (!ParseInt(text.substr(start, comma - start), -kMaxSheetSide, kMaxSheetSide, n))
            return false;
        numbers.push_back(n);
        start = comma + 1;
    }
    return numbers.size() == count;
}

// The order is top, left, bottom, right, and a rectangle without area is refused. The far edges
// are exclusive, so 0,284,12,296 covers 12 by 12 pixels. Negative corners pass here; each caller
// checks the rectangle against its own frame or sheet.
bool ParseRect(const std::string& text, Rect& r) {
    std::vector<int> n;
    if (!ParseNumbers(text, 4, n) || n[0] >= n[2] || n[1] >= n[3])
        return false;
    r = Rect{int16_t(n[0]), int16_t(n[1]), int16_t(n[2]), int16_t(n[3])};
    return true;
}

// The list keeps the order of its lines, which CheckRegistrationOrder depends on. An array without
// a third word keeps the default rows and columns, and its layout line must then leave the shape
// out too.
bool ReadRegistration(const std::string& path, std::vector<RegisteredArray>& list) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    for (const SourceLine& line : lines) {
        RegisteredArray array;
        if (line.words.size() < 2 || line.words.size() > 3 ||
            !ParseInt(line.words[1], 1, kMaxArrayFrames, array.count))
            return SourceError(path, line, "expected: NAME COUNT [ROWSxCOLUMNS]");
        array.name = line.words[0];
        if (line.words.size() == 3 &&
            !ParseShape(line.words[2], array.count, array.rows, array.columns))
            return SourceError(path, line, "the shape ROWSxCOLUMNS must give COUNT frames");
        list.push_back(array);
    }
    return true;
}

// "N:V,H": align point N at (v, h).
bool ParseAlign(const std::string& text, AlignPoint& align) {
    // Only the index is limited here, to 0 to 7. The point may still be negative or too large, so
    // callers follow up with Within.
    const size_t colon = text.find(':');
    int index = 0;
    std::vector<int> n;
    if (colon == std::string::npos || !ParseInt(text.substr(0, colon), 0, 7, index) ||
        !ParseNumbers(text.substr(colon + 1), 2, n))
        return false;
    align = AlignPoint{int8_t(index), Point{int16_t(n[0]), int16_t(n[1])}};
    return true;
}

// The far edges are excluded: in a frame 40 wide, h may be 39 but not 40. A point given in the
// sources therefore stands on a pixel of its frame.
bool Within(Point p, int width, int height) {
    return p.h >= 0 && p.v >= 0 && p.h < width && p.v < height;
}

// Fills the map under the first word of each line, "NAME[I]", the same key that CheckHeroArrays
// and the placement build from an array's name and index. All coordinates are relative to the
// frame's own top left corner; the placement adds the box's position later.
bool ReadHeroFrames(const std::string& path, std::map<std::string, HeroFrame>& frames) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    for (const SourceLine& line : lines) {
        const char* usage = "expected: NAME[I] WIDTH HEIGHT T,L,B,R N:V,H ...";
        HeroFrame frame;
        if (line.words.size() < 4 || !ParseInt(line.words[1], 1, 255, frame.width) ||
            !ParseInt(line.words[2], 1, 255, frame.height) ||
            !ParseRect(line.words[3], frame.geometry.hot))
            return SourceError(path, line, usage);
        // body is a reference to the hot rectangle just parsed, so the bounds test and the hot
        // point below work on the stored values.
        const Rect& body = frame.geometry.hot;
        if (body.left < 0 || body.top < 0 || body.right > frame.width || body.bottom > frame.height)
            return SourceError(path, line, "the body lies outside the frame");
        // Collects the align numbers of this line, both to refuse a repeated one and to see
        // afterwards whether point 6 was given.
        std::set<int> seen;
        for (size_t w = 4; w < line.words.size(); ++w) {
            AlignPoint align;
            if (!ParseAlign(line.words[w], align))
                return SourceError(path, line, usage);
            if (!seen.insert(align.index).second)
                return SourceError(path, line, "an align point is given twice");
            // The corner 0,0 is refused as well, although it is inside the frame by Within's
            // measure.
            if (!Within(align.point, frame.width, frame.height) ||
                (align.point.v == 0 && align.point.h == 0))
                return SourceError(path, line, "an align point lies outside the frame");
            frame.geometry.align.push_back(align);
        }
        // A frame that gives no align point 6 counts as a part; the placement copies this flag to
        // the placed frame.
        frame.part = !seen.count(6);
        // The hot point is not read but derived as the middle of the body, rounded down. A body of
        // 10,4,31,15 gives v = 41 / 2 = 20 and h = 19 / 2 = 9.
        frame.geometry.hotPoint =
            Point{int16_t((body.top + body.bottom) / 2), int16_t((body.left + body.right) / 2)};
        // emplace leaves an existing entry alone and reports false, so a repeated name is an error
        // and does not silently replace the first geometry.
        if (!frames.emplace(line.words[0], frame).second)
            return SourceError(path, line, "the frame " + line.words[0] + " is given twice");
    }
    return true;
}

// The options after "layout/picture NAME WIDTH HEIGHT".
bool ParseSheetOptions(const std::string& path, const SourceLine& line, SheetSource& sheet) {
    for (size_t w = 4; w < line.words.size(); ++w) {
        const std::string& option = line.words[w];
        // Each known word selects the member it switches on, and anything else leaves the pointer
        // null. A new option needs its flag in SheetSource and one more case here.
        bool* flag = option == "alpha"     ? &sheet.alpha
                     : option == "overlay" ? &sheet.overlay
                     : option == "hero"    ? &sheet.hero
                     : option == "hench"   ? &sheet.hench
                     : option == "panel"   ? &sheet.panel
                     : option == "light"   ? &sheet.light
                                           : nullptr;
        if (!flag)
            return SourceError(path, line, "unknown option " + option);
        *flag = true;
    }
    return true;
}

bool ParseSheet(const std::string& path, const SourceLine& line, SheetSource& sheet) {
    const std::string usage = "expected: " + line.words[0] + " \"NAME\" WIDTH HEIGHT [OPTIONS]";
    if (line.words.size() < 4)
        return SourceError(path, line, usage);
    sheet.name = line.words[1];
    sheet.isLayout = line.words[0] == "layout";
    sheet.line = line.number;
    // The length is measured on the Mac Roman text, where an accented letter is one byte, not on
    // the UTF-8 text, where it takes two or more.
    if (sheet.name.empty() || Utf8ToMacRoman(sheet.name).size() > 31 ||
        sheet.name.find('/') != std::string::npos)
        return SourceError(path, line, "a sheet's name is 1 to 31 characters, without '/'");
    if (!ParseInt(line.words[2], 1, kMaxSheetSide, sheet.width) ||
        !ParseInt(line.words[3], 1, kMaxSheetSide, sheet.height))
        return SourceError(path, line, usage);
    return ParseSheetOptions(path, line, sheet);
}

// A frame's own size, I=WxH.
bool ParseFrameSize(const std::string& word, const SheetArray& array, SheetArray::Size& size) {
    // The 'x' is looked for only after the '='. In "3=40x52" they stand at 1 and 4, which gives
    // index 3, width 40 and height 52. Without an '=' the search starts at 0 just to have a valid
    // position, and the next test refuses the word.
    const size_t eq = word.find('=');
    const size_t x = word.find('x', eq == std::string::npos ? 0 : eq);
    if (eq == std::string::npos || x == std::string::npos)
        return false;
    return ParseInt(word.substr(0, eq), 0, array.count - 1, size.index) &&
           ParseInt(word.substr(eq + 1, x - eq - 1), 1, kMaxSheetSide, size.width) &&
           ParseInt(word.substr(x + 1), 1, kMaxSheetSide, size.height);
}

// A frame's lean, lean=I:DEG or lean=I:DEG:FROM.
bool ParseLean(const std::string& word, const SheetArray& array, SheetArray::Lean& lean) {
    // Drops the five characters of "lean=" and turns the colons into commas so that ParseNumbers
    // can do the work: "lean=2:-30:15" becomes "2,-30,15".
    std::string numbers = word.substr(5);
    std::replace(numbers.begin(), numbers.end(), ':', ',');
    std::vector<int> n;
    // ParseNumbers clears n at the start of each call, so the second attempt begins afresh.
    // Afterwards n.size() tells the two forms apart.
    if (!ParseNumbers(numbers, 2, n) && !ParseNumbers(numbers, 3, n))
        return false;
    auto degrees = [](int d) { return d >= -180 && d <= 180; };
    if (n[0] < 0 || n[0] >= array.count || !degrees(n[1]) || (n.size() == 3 && !degrees(n[2])))
        return false;
    lean.index = n[0];
    lean.degrees = n[1];
    // Without FROM, lean.from keeps the value a new Lean starts with.
    if (n.size() == 3)
        lean.from = n[2];
    return true;
}

// The words that close an array's line: its frames' own sizes and leans,
// its hot rectangle and its own align points, in any order.
bool ParseArrayOptions(const std::string& path, const SourceLine& line, size_t next, size_t& end,
                       SheetArray& array) {
    // Works from the back of the line and moves end down past each option it takes, never below
    // next. The lists are therefore filled in reverse order of the line. The first word that is no
    // option stops the loop and is left for ParseArray to read as the shape.
    for (; end > next; --end) {
        const std::string& word = line.words[end - 1];
        // The order of these tests matters, because the words share their punctuation. "lean=2:30"
        // holds both ':' and '=', so it must be caught before the align points and the sizes, and
        // "hot=" must be caught before the test for a plain '='.
        if (word.rfind("lean=", 0) == 0) {
            SheetArray::Lean lean;
            if (!ParseLean(word, array, lean))
                return SourceError(path, line,
                                   "a frame's lean is lean=I:DEG[:FROM], I below COUNT and the "
                                   "degrees -180 to 180");
            array.leans.push_back(lean);
        } else if (word.rfind("hot=", 0) == 0) {
            Rect hot;
            // A second hot rectangle on the line is refused. The bounds are the array's WIDTH and
            // HEIGHT, since the one rectangle applies to all its frames.
            if (array.hot || !ParseRect(word.substr(4), hot) || hot.top < 0 || hot.left < 0 ||
                hot.bottom > array.height || hot.right > array.width)
                return SourceError(path, line, "the hot rectangle is hot=T,L,B,R inside the frame");
            array.hot = hot;
        } else if (word.find(':') != std::string::npos) {
            AlignPoint align;
            if (!ParseAlign(word, align) || !Within(align.point, array.width, array.height) ||
                (align.point.v == 0 && align.point.h == 0))
                return SourceError(path, line, "an align point is N:V,H inside the frame");
            // At placement such a point replaces the frame's standard point with the same number,
            // or is added when there is none.
            array.align.push_back(align);
        } else if (word.find('=') != std::string::npos) {
            SheetArray::Size size;
            if (!ParseFrameSize(word, array, size))
                return SourceError(path, line, "a frame's own size is I=WxH, I below COUNT");
            array.sizes.push_back(size);
        } else {
            break;
        }
    }
    return true;
}

// Reads the fixed words first, then narrows the rest from both sides: next is the first word after
// the fixed ones, end is one past the last word not yet used. Once the closing words are taken, at
// most the shape may be left between them. For "array A 6 40 50 2x3 hot=0,0,10,10" next is 5 and
// end goes from 7 to 6, leaving "2x3".
bool ParseArray(const std::string& path, const SourceLine& line, SheetArray& array) {
    const char* usage =
        "expected: array NAME COUNT WIDTH HEIGHT [ROWSxCOLUMNS] [I=WxH]... [lean=I:DEG[:FROM]]... "
        "[hot=T,L,B,R] [N:V,H]... or array NAME COUNT hero [ROWSxCOLUMNS] [arm]";
    array.line = line.number;
    if (line.words.size() < 4)
        return SourceError(path, line, usage);
    array.name = line.words[1];
    if (array.name.size() > 31 - 5) // room for "[126]"
        return SourceError(path, line, "an array name is at most 26 characters");
    if (!ParseInt(line.words[2], 1, kMaxArrayFrames, array.count))
        return SourceError(path, line, usage);
    size_t next = 4;
    // A hero array states no width or height; each of its frames takes its size from the hero's
    // frame table when it is placed. For the other form, the test for five words must come before
    // words[4] is read.
    if (line.words[3] == "hero") {
        array.hero = true;
    } else if (line.words.size() < 5 || !ParseInt(line.words[3], 1, kMaxSheetSide, array.width) ||
               !ParseInt(line.words[4], 1, kMaxSheetSide, array.height)) {
        return SourceError(path, line, usage);
    } else {
        next = 5;
    }
    size_t end = line.words.size();
    // "arm" is recognised only as the last word of a hero array. The test end > next keeps the
    // word "hero" itself out of the search when nothing follows it.
    if (array.hero && end > next && line.words[end - 1] == "arm") {
        array.arm = true;
        --end;
    }
    if (!array.hero && !ParseArrayOptions(path, line, next, end, array))
        return false;
    // More than one word left over means an unknown word, or an option written before the shape,
    // which the backward walk never reached.
    if (end > next + 1)
        return SourceError(path, line, usage);
    if (end == next + 1 && !ParseShape(line.words[next], array.count, array.rows, array.columns))
        return SourceError(path, line, "the shape ROWSxCOLUMNS must give COUNT frames");
    return true;
}

// The sheet's width and height must already be parsed, as each rectangle is checked against them.
// The rectangles become obstacles for the placement, so no frame is put on them.
bool ParseKeep(const std::string& path, const SourceLine& line, const SheetSource& sheet,
               KeepTable& keep) {
    if (line.words.size() < 4)
        return SourceError(path, line, "expected: keep TABLE SHAPE T,L,B,R ...");
    keep.table = line.words[1];
    keep.shape = line.words[2];
    keep.line = line.number;
    static const std::set<std::string> shapes = {
        "head", "face",  "egg",   "stars", "star",  "feet", "propeller", "icon",
        "sign", "mask",  "bar",   "arm",   "panel", "bat",  "button",    "box",
        "well", "label", "check", "radio", "strip", "bush", "waterline"};
    // The fixed list makes a misspelt shape an error at its line. A new shape has to be added to
    // it first.
    if (!shapes.count(keep.shape))
        return SourceError(path, line, "unknown shape " + keep.shape);
    for (size_t w = 3; w < line.words.size(); ++w) {
        // After the rectangles, a word for each.
        if (!keep.labels.empty() || line.words[w].find(',') == std::string::npos) {
            // The first word without a comma ends the rectangles, and from then on each word is a
            // label, even one with a comma. "0,0,10,40 20,0,30,40 Yes No" gives two rectangles and
            // two labels.
            keep.labels.push_back(line.words[w]);
            continue;
        }
        Rect r;
        if (!ParseRect(line.words[w], r))
            return SourceError(path, line, "a rectangle is T,L,B,R with T < B and L < R");
        // The rectangle is not in the list yet, so rects.size() is its own index in the message.
        if (r.top < 0 || r.left < 0 || r.bottom > sheet.height || r.right > sheet.width)
            return SourceError(path, line,
                               keep.table + "[" + std::to_string(keep.rects.size()) +
                                   "] leaves the sheet");
        keep.rects.push_back(r);
    }
    // This also refuses a line that has words but no rectangle at all.
    if (!keep.labels.empty() && keep.labels.size() != keep.rects.size())
        return SourceError(path, line, "a word for each rectangle, or none");
    if (keep.shape == "label" && keep.labels.empty())
        return SourceError(path, line, "a label's rectangles need their words");
    return true;
}

// Only the form is checked here. Whether the layout exists and has these arrays is settled at
// placement, so a sheet may borrow from a layout that stands further down in the file.
bool ParseBorrow(const std::string& path, const SourceLine& line, Borrow& borrow) {
    if (line.words.size() < 3)
        return SourceError(path, line, "expected: borrow \"LAYOUT\" ARRAY ...");
    borrow.layout = line.words[1];
    borrow.arrays.assign(line.words.begin() + 2, line.words.end());
    borrow.line = line.number;
    return true;
}

// A colour's channel as the 16-bit sheets keep it: 5 bits widened to 8.
uint32_t Widen(int level) {
    // The top three bits are repeated at the bottom so that the range is filled: 31 becomes 248 |
    // 7 = 255, 16 becomes 128 | 4 = 132, and 0 stays 0.
    return uint32_t(level << 3 | level >> 2);
}

// Stores one clothing colour, provided its hue falls in that part's window, and notes the part in
// given so that ReadLayoutsSource can tell which are missing. For example, pants 20 12 8 has hue
// 19, inside 7 to 23, and is stored as 0xA56342.
bool ParseHeroColour(const std::string& path, const SourceLine& line, HeroColours& colours,
                     std::set<std::string>& given) {
    struct Window {
        const char* part;
        int low, high;
        uint32_t HeroColours::*field;
    };
    // Both limits are in whole degrees as HueOf returns them, and both are included. The last
    // column names the member of HeroColours that receives the colour.
    static const Window windows[] = {{"shirt", 67, 83, &HeroColours::shirt},
                                     {"pants", 7, 23, &HeroColours::pants},
                                     {"boots", 0, 8, &HeroColours::boots},
                                     {"hair", 40, 56, &HeroColours::hair}};
    int rgb[3];
    if (line.words.size() != 5 || !ParseInt(line.words[2], 0, 31, rgb[0]) ||
        !ParseInt(line.words[3], 0, 31, rgb[1]) || !ParseInt(line.words[4], 0, 31, rgb[2]))
        return SourceError(path, line, "expected: hero-colour shirt|pants|boots|hair R G B (0-31)");
    for (const Window& window : windows) {
        if (line.words[1] != window.part)
            continue;
        int degrees, saturation;
        HueOf(rgb[0], rgb[1], rgb[2], &degrees, &saturation);
        // A grey has hue 0, which would pass the boots' window of 0 to 8, so saturation is tested
        // separately.
        if (saturation == 0 || degrees < window.low || degrees > window.high)
            return SourceError(
                path, line,
                "the " + line.words[1] + " colour has hue " + std::to_string(degrees) +
                    (saturation ? "" : " and no saturation") + ", outside its window " +
                    std::to_string(window.low) + "-" + std::to_string(window.high) + " degrees");
        colours.*window.field = Widen(rgb[0]) << 16 | Widen(rgb[1]) << 8 | Widen(rgb[2]);
        given.insert(window.part);
        return true;
    }
    return SourceError(path, line, "unknown clothing part " + line.words[1]);
}

// The last element of set.sheets is the open sheet: a layout or picture line adds one, and the
// array, keep and borrow lines that follow go to it. Reading stops at the first error, leaving set
// partly filled. The placement keeps pointers to these elements, so no sheet may be added after it
// has run.
bool ReadLayoutsSource(const std::string& path, SheetSet& set) {
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(path, lines))
        return false;
    std::set<std::string> colours;
    for (const SourceLine& line : lines) {
        const std::string& kind = line.words[0];
        if (kind == "layout" || kind == "picture") {
            set.sheets.emplace_back();
            if (!ParseSheet(path, line, set.sheets.back()))
                return false;
            // The new sheet is already at the back, so the loop stops one short of it. Layouts and
            // pictures share the same names.
            for (size_t i = 0; i + 1 < set.sheets.size(); ++i)
                if (set.sheets[i].name == set.sheets.back().name)
                    return SourceError(path, line,
                                       "the sheet \"" + set.sheets[i].name + "\" is given twice");
            continue;
        }
        if (kind == "hero-colour") {
            if (!ParseHeroColour(path, line, set.colours, colours))
                return false;
            continue;
        }
        if (kind != "array" && kind != "keep" && kind != "borrow")
            return SourceError(path, line, "unknown entry " + kind);
        if (set.sheets.empty())
            return SourceError(path, line, "an " + kind + " entry belongs to a sheet");
        // Fetched anew for each line, because adding a sheet can move the vector's elements and
        // leave an older reference dangling.
        SheetSource& sheet = set.sheets.back();
        if (kind == "array") {
            if (!sheet.isLayout)
                return SourceError(path, line, "a picture has no arrays; make it a layout");
            sheet.arrays.emplace_back();
            if (!ParseArray(path, line, sheet.arrays.back()))
                return false;
        } else if (kind == "keep") {
            sheet.keeps.emplace_back();
            if (!ParseKeep(path, line, sheet, sheet.keeps.back()))
                return false;
        } else {
            sheet.borrows.emplace_back();
            if (!ParseBorrow(path, line, sheet.borrows.back()))
                return false;
        }
    }
    // The colour lines may stand anywhere, even before the first sheet, so a missing one shows
    // only after the last line. There is no line to point at, hence a message without a number.
    for (const char* part : {"shirt", "pants", "boots", "hair"})
        if (!colours.count(part)) {
            std::fprintf(stderr, "%s: the hero's %s colour is missing (hero-colour %s R G B)\n",
                         path.c_str(), part, part);
            return false;
        }
    return true;
}

// The checks that run after reading have only the stored line number; this wraps it in the form
// SourceError takes.
SourceLine LineOf(int number) {
    return SourceLine{number, {}};
}

// A layout's arrays must be a run of the registration list: the names and
// counts in order from wherever the first one stands.
bool CheckRegistrationOrder(const std::string& path, const SheetSource& sheet,
                            const std::vector<RegisteredArray>& registration) {
    // Only the first array is searched for; each later one must be exactly the next entry. With A,
    // B, C registered, a layout of B, C passes, while A, C fails at C with B expected. A sheet
    // without arrays passes.
    size_t next = 0;
    for (size_t a = 0; a < sheet.arrays.size(); ++a) {
        const SheetArray& array = sheet.arrays[a];
        if (a == 0) {
            while (next < registration.size() && registration[next].name != array.name)
                ++next;
            if (next == registration.size())
                return SourceError(path, LineOf(array.line),
                                   array.name + " is not a registered frame array");
        } else if (next >= registration.size() || registration[next].name != array.name) {
            return SourceError(path, LineOf(array.line),
                               array.name + " does not follow " + sheet.arrays[a - 1].name +
                                   " in the registration order (expected " +
                                   (next < registration.size() ? registration[next].name
                                                               : std::string("no more arrays")) +
                                   ")");
        }
        const RegisteredArray& registered = registration[next];
        // The shape must agree as well as the count, so one that is written in only one of the two
        // files is an error.
        if (registered.count != array.count || registered.rows != array.rows ||
            registered.columns != array.columns)
            return SourceError(path, LineOf(array.line),
                               array.name + " is registered with " +
                                   std::to_string(registered.count) + " frames" +
                                   (registered.rows ? " in " + std::to_string(registered.rows) +
                                                          "x" + std::to_string(registered.columns)
                                                    : std::string()));
        ++next;
    }
    return true;
}

// The placement looks these names up with map::at, which throws when a key is absent. This check
// turns a gap into an ordinary error at the array's line.
bool CheckHeroArrays(const std::string& path, const SheetSource& sheet,
                     const std::map<std::string, HeroFrame>& heroFrames) {
    for (const SheetArray& array : sheet.arrays)
        for (int i = 0; array.hero && i < array.count; ++i) {
            const std::string name = array.name + "[" + std::to_string(i) + "]";
            if (!heroFrames.count(name))
                return SourceError(path, LineOf(array.line),
                                   "hero-frames.txt gives no geometry for " + name);
        }
    return true;
}

} // namespace

// Hue and saturation of a colour given as levels from 0 to 31. The hue is worked out on a circle
// of 65536 steps and then cut down to whole degrees, 0 to 359; saturation runs from 0 to 65535.
// Both conversions truncate, so pure green (0 31 0) gives 21845 steps and reads as 119 degrees,
// which matters when setting a window's limits.
void HueOf(int red, int green, int blue, int* degrees, int* saturation) {
    // Each 5-bit level widened to 16 bits as the game's colour expansion does.
    auto widen = [](int c) { return int32_t((c << 11) | (c << 6) | (c << 1) | (c >> 4)); };
    const int32_t r = widen(red), g = widen(green), b = widen(blue);
    const int32_t max = std::max({r, g, b});
    const int32_t min = std::min({r, g, b});
    // delta times 65535 can reach 65535 * 65535 = 4294836225, which fits 32 bits only without a
    // sign; hence the unsigned arithmetic for the saturation.
    const int32_t delta = max - min;
    int32_t hue = 0;
    *saturation = max == 0 ? 0 : int(uint32_t(delta) * 65535u / uint32_t(max));
    if (max != 0 && delta != 0) {
        double h;
        // The strongest channel picks the third of the circle, and the difference of the other two
        // moves the hue up to a sixth (10922.667) either way. Red is tested first and so wins
        // ties: 31 31 0 comes out as 10922 steps, 59 degrees.
        if (r == max)
            h = double(g - b) * 10922.667 / delta;
        else if (g == max)
            h = double(b - r) * 10922.667 / delta + 21845.0;
        else
            h = double(r - g) * 10922.667 / delta + 43690.0;
        hue = int32_t(h);
        if (hue > 65535)
            hue -= 65536;
        // When red is strongest and blue exceeds green, the hue is negative and has to wrap
        // around. For 31 0 31 it is -10922, which becomes 54614, or 300 degrees.
        if (hue < 0)
            hue += 65536;
    }
    *degrees = int((uint32_t(hue) * 360u) >> 16);
}

// Reads the files in turn and stops at the first failure. The readers add to set, so it should
// start out empty; hero frames left from an earlier reading would be refused as given twice.
// layoutsPath is set first because later messages, those of the placement included, name that
// file.
bool ReadSheetSources(const KitContext& kit, SheetSet& set) {
    const std::string folder = kit.sources + "/layouts/";
    set.layoutsPath = folder + "layouts.txt";
    if (!ReadRegistration(folder + "frame-sets.txt", set.registration) ||
        !ReadHeroFrames(folder + "hero-frames.txt", set.heroFrames) ||
        !ReadLayoutsSource(set.layoutsPath, set))
        return false;
    // These comparisons need the registration list, the hero's frames and the layouts complete, so
    // they wait until all three are read.
    for (const SheetSource& sheet : set.sheets)
        if (!CheckRegistrationOrder(set.layoutsPath, sheet, set.registration) ||
            !CheckHeroArrays(set.layoutsPath, sheet, set.heroFrames))
            return false;
    return ReadHandbookSource(folder + "handbook.txt", set);
}
