// The handbook's pictures: the closed cover, the open book with its two
// 253 x 415 pages side by side from the picture's centre and top, and the
// picture pages "Page 0" to "Page 18", written from data/layouts/
// handbook.txt: titles, paragraphs, the keys, and pictures cut from the
// game's own sheets with their names. The open book stands on white (the
// key colour), so the darkened game shows round it.
//
// The pages' text is drawn by the engine's own text layer (DejaVu through
// FreeType) in the two designs every system with DejaVu has, sans for the
// text and bold serif for the titles, so a page is laid out alike wherever
// the kit runs.
#include <algorithm>
#include <cstdio>

#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Text.h"
#include "tools/datakit/Sheets.h"

namespace {

constexpr uint32_t kLeather = 0x5C3418;
constexpr uint32_t kLeatherEdge = 0x2C1808;
constexpr uint32_t kGold = 0xD8B040;
constexpr uint32_t kParchment = 0xE8D8A8;
constexpr uint32_t kShade = 0xC8B488;
constexpr uint32_t kPageEdge = 0xF0E8D0;
constexpr uint32_t kInk = 0x302010;
constexpr uint32_t kRed = 0x702010;
constexpr uint32_t kKeyCap = 0xF6EED8;
constexpr int kPageWidth = 253;
constexpr int kPageHeight = 415;
constexpr int kCoverEdge = 20; // the page edges on the cover's right

constexpr int kPictureRow = 56;  // the tallest picture of a row
constexpr int kItemPicture = 32; // the square an item's picture fits in

Rect R(int top, int left, int bottom, int right) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void Cover(SheetCanvas& canvas) {
    const int front = canvas.width() - kCoverEdge;
    const Rect leather = R(0, 0, canvas.height(), front);
    canvas.Fill(leather, kLeather);
    canvas.Outline(leather, kLeatherEdge);
    canvas.Outline(R(12, 12, canvas.height() - 12, front - 12), kGold);
    canvas.Outline(R(16, 16, canvas.height() - 16, front - 16), kGold);
    const std::string title = "HANDBOOK";
    constexpr int kScale = 4;
    canvas.Text(title, front / 2 - TextWidth(title, kScale) / 2, canvas.height() / 2 - 10, front,
                kGold, kScale);
    // The page edges, one thin line every third row.
    const Rect edges = R(4, front, canvas.height() - 4, canvas.width() - 2);
    canvas.Fill(edges, kPageEdge);
    for (int v = edges.top + 2; v < edges.bottom; v += 3)
        canvas.Fill(R(v, front, v + 1, edges.right), kShade);
    canvas.Outline(edges, kLeatherEdge);
}

void OpenBook(SheetCanvas& canvas) {
    const int spine = canvas.width() / 2;
    canvas.Fill(R(0, 0, canvas.height(), canvas.width()), kLeather);
    canvas.Outline(R(0, 0, canvas.height(), canvas.width()), kLeatherEdge);
    for (int side = 0; side < 2; ++side) {
        const int left = side == 0 ? spine - kPageWidth : spine;
        const Rect page = R(0, left, kPageHeight, left + kPageWidth);
        canvas.Fill(page, kParchment);
        // A shadow along the spine.
        const int shadeLeft = side == 0 ? spine - 10 : spine;
        canvas.Fill(R(0, shadeLeft, kPageHeight, shadeLeft + 10), kShade);
        canvas.Outline(page, kInk);
    }
}

// ---- Text -------------------------------------------------------------------------------

struct TextStyle {
    int16_t family;
    int16_t size;
    int16_t face;
    uint32_t colour;
    int lineHeight;
};
constexpr TextStyle kTitle = {kTimesFamily, 19, kBoldStyle, kRed, 22};
constexpr TextStyle kBody = {kGenevaFamily, 11, 0, kInk, 14};
constexpr TextStyle kStrong = {kGenevaFamily, 11, kBoldStyle, kInk, 14};
constexpr TextStyle kKeyName = {kGenevaFamily, 10, kBoldStyle, kInk, 14};
constexpr TextStyle kLabel = {kGenevaFamily, 9, 0, kInk, 11};

// The text's words, split at blanks.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    size_t start = text.find_first_not_of(' ');
    while (start != std::string::npos) {
        const size_t end = text.find(' ', start);
        words.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(' ', end);
    }
    return words;
}

void ToPascal(const std::string& utf8, Str255 out) {
    const std::string macRoman = Utf8ToMacRoman(utf8);
    out[0] = uint8_t(std::min<size_t>(macRoman.size(), 255));
    std::copy(macRoman.begin(), macRoman.begin() + out[0], out + 1);
}

// A page's text: a 32-bit world the page's size is the current port while
// it lives, so texts are measured as they will be drawn; they are kept and
// drawn over the page's shapes at the end.
class PageText {
public:
    PageText(int width, int height) : bounds_{0, 0, int16_t(height), int16_t(width)} {
        GetGWorld(&savedPort_, &savedDevice_);
        if (NewGWorld(&world_, 32, &bounds_, nullptr, nullptr, 0) == noErr)
            SetGWorld(world_, nullptr);
    }
    ~PageText() {
        SetGWorld(savedPort_, savedDevice_);
        if (world_)
            DisposeGWorld(world_);
    }
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;

    int Width(const std::string& text, const TextStyle& style) {
        if (!world_)
            return int(text.size()) * style.size / 2;
        Use(style);
        Str255 pascal;
        ToPascal(text, pascal);
        return StringWidth(pascal);
    }
    void Add(const std::string& text, int h, int baseline, const TextStyle& style) {
        runs_.push_back({text, h, baseline, style});
    }
    // The words of the text in lines no wider than width; a word wider
    // than the line stands alone on its own.
    std::vector<std::string> Wrap(const std::string& text, int width, const TextStyle& style) {
        std::vector<std::string> lines;
        std::string line;
        for (const std::string& word : Words(text)) {
            const std::string longer = line.empty() ? word : line + " " + word;
            if (!line.empty() && Width(longer, style) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        if (!line.empty())
            lines.push_back(line);
        return lines;
    }
    // The canvas goes into the world, the texts are drawn there, and the
    // pixels come back.
    void DrawOver(SheetCanvas& canvas) {
        if (!world_)
            return;
        PixMap* map = *GetGWorldPixMap(world_);
        for (int v = 0; v < canvas.height(); ++v)
            for (int h = 0; h < canvas.width(); ++h)
                SetPixelValue(map, h, v, canvas.At(h, v));
        for (const Run& run : runs_) {
            Use(run.style);
            Str255 pascal;
            ToPascal(run.text, pascal);
            MoveTo(int16_t(run.h), int16_t(run.baseline));
            DrawString(pascal);
        }
        for (int v = 0; v < canvas.height(); ++v)
            for (int h = 0; h < canvas.width(); ++h)
                canvas.Set(h, v, GetPixelValue(map, h, v) & 0xFFFFFF);
    }

private:
    struct Run {
        std::string text;
        int h;
        int baseline;
        TextStyle style;
    };
    void Use(const TextStyle& style) {
        TextFont(style.family);
        TextSize(style.size);
        TextFace(style.face);
        TextMode(1);
        const RGBColor fore = {uint16_t((style.colour >> 16 & 0xFF) * 257),
                               uint16_t((style.colour >> 8 & 0xFF) * 257),
                               uint16_t((style.colour & 0xFF) * 257)};
        RGBForeColor(&fore);
    }

    Rect bounds_;
    GWorldPtr world_ = nullptr;
    CGrafPtr savedPort_ = nullptr;
    GDHandle savedDevice_ = nullptr;
    std::vector<Run> runs_;
};

// ---- Pictures borrowed from the sheets ------------------------------------------------

// The picture's size as its sources give it; false for a name that is
// neither a registered array's frame nor a kept rectangle.
bool PictureSize(const SheetSet& set, const SheetPictureRef& ref, int* width, int* height) {
    for (const SheetSource& sheet : set.sheets) {
        for (const SheetArray& array : sheet.arrays) {
            if (array.name != ref.name || ref.index < 0 || ref.index >= array.count)
                continue;
            if (array.hero) {
                const auto frame =
                    set.heroFrames.find(array.name + "[" + std::to_string(ref.index) + "]");
                if (frame == set.heroFrames.end())
                    return false;
                *width = frame->second.width;
                *height = frame->second.height;
            } else {
                array.SizeOf(ref.index, *width, *height);
            }
            return true;
        }
        for (const KeepTable& keep : sheet.keeps)
            if (keep.table == ref.name && ref.index >= 0 && size_t(ref.index) < keep.rects.size()) {
                const Rect& r = keep.rects[size_t(ref.index)];
                *width = r.right - r.left;
                *height = r.bottom - r.top;
                return true;
            }
    }
    return false;
}

// The scale that brings a w x h picture into the box: whole steps up to
// twice its size while it fits (so small figures stay crisp), a fraction
// down when it is larger than the box.
double FitScale(int w, int h, int boxWidth, int boxHeight) {
    if (w <= 0 || h <= 0)
        return 0;
    const double fit = std::min(double(boxWidth) / w, double(boxHeight) / h);
    return fit >= 2 ? 2 : fit >= 1 ? 1 : fit;
}

// The picture scaled by the nearest pixel, its bottom centre at (centreH,
// bottom); the key colour lets the page show through.
void PastePicture(SheetCanvas& canvas, const SheetSet& set, const SheetPictureRef& ref,
                  double scale, int centreH, int bottom) {
    const PlacedSheet* sheet = nullptr;
    Rect box{};
    if (scale <= 0 || !FindSheetPicture(set, ref, &sheet, &box))
        return;
    auto& drawn = set.borrowedSheets[sheet->source->name];
    if (!drawn)
        drawn = std::make_shared<SheetCanvas>(DrawSheet(set, *sheet));
    const int w = box.right - box.left, h = box.bottom - box.top;
    const int outW = std::max(1, int(w * scale)), outH = std::max(1, int(h * scale));
    const int left = centreH - outW / 2, top = bottom - outH;
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x) {
            const uint32_t rgb = drawn->At(box.left + int(x / scale), box.top + int(y / scale));
            if (rgb != kKeyWhite)
                canvas.Set(left + x, top + y, rgb);
        }
}

// ---- Page layout ------------------------------------------------------------------------

constexpr int kMargin = 12;
constexpr int kTop = 8;
constexpr int kParagraphGap = 5;
constexpr int kKeyColumn = 58; // the keys' column; what they do starts past it

// Lays the page out from its top; draws it when a canvas is given. Answers
// the line of the first entry that runs past the page's foot, or 0.
int LayOutPage(const SheetSet& set, const HandbookPage& page, int width, int height,
               SheetCanvas* canvas) {
    PageText text(width, height);
    const int inner = width - 2 * kMargin;
    int v = kTop;
    int overflow = 0;
    for (const HandbookEntry& entry : page.entries) {
        if (entry.kind == "gap") {
            v += entry.gap;
        } else if (entry.kind == "title") {
            for (const std::string& line : text.Wrap(entry.text, inner, kTitle)) {
                v += kTitle.lineHeight;
                text.Add(line, width / 2 - text.Width(line, kTitle) / 2, v - 5, kTitle);
            }
            // A short rule under the title.
            if (canvas)
                canvas->Fill(R(v + 1, width / 2 - 50, v + 2, width / 2 + 50), kRed);
            v += 8;
        } else if (entry.kind == "text") {
            for (const std::string& line : text.Wrap(entry.text, inner, kBody)) {
                v += kBody.lineHeight;
                text.Add(line, kMargin, v - 3, kBody);
            }
            v += kParagraphGap;
        } else if (entry.kind == "key") {
            // The key on a cap, what it does beside it.
            const int capWidth = std::min(kKeyColumn - 4, text.Width(entry.text, kKeyName) + 10);
            if (canvas) {
                const Rect cap = R(v + 1, kMargin, v + 16, kMargin + capWidth);
                canvas->Fill(cap, kKeyCap);
                canvas->Outline(cap, kInk);
                canvas->Fill(R(cap.bottom, cap.left + 1, cap.bottom + 1, cap.right), kShade);
            }
            text.Add(entry.text, kMargin + 5, v + 12, kKeyName);
            const std::vector<std::string> lines = text.Wrap(entry.more, inner - kKeyColumn, kBody);
            for (size_t i = 0; i < lines.size(); ++i)
                text.Add(lines[i], kMargin + kKeyColumn, v + 12 + int(i) * kBody.lineHeight, kBody);
            v += std::max(19, int(lines.size()) * kBody.lineHeight + 4);
        } else if (entry.kind == "item") {
            // The picture in a square at the left, its name and what it
            // does beside it.
            int w = 0, h = 0;
            PictureSize(set, entry.pictures[0], &w, &h);
            const double scale = FitScale(w, h, kItemPicture, kItemPicture);
            std::vector<std::string> lines = text.Wrap(entry.more, inner - kItemPicture - 6, kBody);
            const int textHeight = int(lines.size() + 1) * kBody.lineHeight;
            const int rowHeight = std::max(kItemPicture, textHeight) + 4;
            if (canvas)
                PastePicture(*canvas, set, entry.pictures[0], scale, kMargin + kItemPicture / 2,
                             v + kItemPicture);
            const int left = kMargin + kItemPicture + 6;
            text.Add(entry.text, left, v + 11, kStrong);
            for (size_t i = 0; i < lines.size(); ++i)
                text.Add(lines[i], left, v + 11 + int(i + 1) * kBody.lineHeight, kBody);
            v += rowHeight;
        } else if (entry.kind == "row") {
            // The pictures side by side on one foot line, each named below.
            const int count = int(entry.pictures.size());
            const int cell = inner / count;
            int tallest = 0;
            std::vector<double> scales;
            for (const SheetPictureRef& ref : entry.pictures) {
                int w = 0, h = 0;
                PictureSize(set, ref, &w, &h);
                scales.push_back(FitScale(w, h, cell - 6, kPictureRow));
                tallest = std::max(tallest, int(h * scales.back()));
            }
            const int foot = v + 4 + tallest;
            int labelLines = 0;
            for (int i = 0; i < count; ++i) {
                const int centre = kMargin + cell * i + cell / 2;
                if (canvas)
                    PastePicture(*canvas, set, entry.pictures[size_t(i)], scales[size_t(i)], centre,
                                 foot);
                const std::vector<std::string> lines =
                    text.Wrap(entry.labels[size_t(i)], cell - 4, kLabel);
                for (size_t l = 0; l < lines.size(); ++l)
                    text.Add(lines[l], centre - text.Width(lines[l], kLabel) / 2,
                             foot + 11 + int(l) * kLabel.lineHeight, kLabel);
                labelLines = std::max(labelLines, int(lines.size()));
            }
            v = foot + 4 + labelLines * kLabel.lineHeight + 6;
        }
        if (v > height - 4 && overflow == 0)
            overflow = entry.line;
    }
    if (canvas)
        text.DrawOver(*canvas);
    return overflow;
}

const SheetSource* PageSheet(const SheetSet& set, int number) {
    const std::string name = "Page " + std::to_string(number);
    for (const SheetSource& sheet : set.sheets)
        if (sheet.name == name)
            return &sheet;
    return nullptr;
}

// ---- The source --------------------------------------------------------------------------

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "NAME[I]" into the reference; false for any other form.
bool ParsePictureRef(const std::string& text, SheetPictureRef* ref) {
    const size_t open = text.find('[');
    if (open == std::string::npos || open == 0 || text.back() != ']' || open + 2 >= text.size())
        return false;
    const std::string digits = text.substr(open + 1, text.size() - open - 2);
    if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    ref->name = text.substr(0, open);
    ref->index = std::stoi(digits);
    return true;
}

// The text split at " | ".
std::vector<std::string> Fields(const std::string& text) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t bar = text.find(" | "); bar != std::string::npos; bar = text.find(" | ", start)) {
        fields.push_back(Trimmed(text.substr(start, bar - start)));
        start = bar + 3;
    }
    fields.push_back(Trimmed(text.substr(start)));
    return fields;
}

// "REF label words": the picture and its label.
bool ParseLabelledPicture(const std::string& field, SheetPictureRef* ref, std::string* label) {
    const size_t space = field.find(' ');
    if (!ParsePictureRef(field.substr(0, space), ref))
        return false;
    *label = space == std::string::npos ? "" : Trimmed(field.substr(space + 1));
    return true;
}

bool Refuse(const std::string& path, int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), line, message.c_str());
    return false;
}

// One line of the source into the page's entries; a line that starts with
// blanks goes on with the text of the entry before it.
bool ParseHandbookLine(const std::string& path, int number, const std::string& text,
                       SheetSet& set) {
    if (text[0] == ' ' || text[0] == '\t') {
        if (set.handbook.empty() || set.handbook.back().entries.empty())
            return Refuse(path, number, "nothing to go on with");
        HandbookEntry& entry = set.handbook.back().entries.back();
        std::string& field = entry.kind == "key" || entry.kind == "item" ? entry.more : entry.text;
        if (entry.kind == "row" || entry.kind == "gap")
            return Refuse(path, number, "a " + entry.kind + " goes on no further line");
        field += " " + Trimmed(text);
        return true;
    }
    const size_t space = text.find(' ');
    const std::string kind = text.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : Trimmed(text.substr(space + 1));
    if (kind == "page") {
        const int page = rest.find_first_not_of("0123456789") == std::string::npos && !rest.empty()
                             ? std::stoi(rest.substr(0, 3))
                             : -1;
        const int expected = int(set.handbook.size());
        if (page != expected)
            return Refuse(path, number, "expected: page " + std::to_string(expected));
        set.handbook.push_back(HandbookPage{page, {}, number});
        return true;
    }
    if (set.handbook.empty())
        return Refuse(path, number, "expected: page 0");
    HandbookEntry entry;
    entry.kind = kind;
    entry.line = number;
    if (kind == "title" || kind == "text") {
        if (rest.empty())
            return Refuse(path, number, "a " + kind + " needs its text");
        entry.text = rest;
    } else if (kind == "gap") {
        entry.gap = rest.find_first_not_of("0123456789") == std::string::npos && !rest.empty() &&
                            rest.size() < 3
                        ? std::stoi(rest)
                        : -1;
        if (entry.gap < 0)
            return Refuse(path, number, "expected: gap PIXELS (0-99)");
    } else if (kind == "key") {
        const std::vector<std::string> fields = Fields(rest);
        if (fields.size() != 2 || fields[0].empty() || fields[1].empty())
            return Refuse(path, number, "expected: key NAME | WHAT IT DOES");
        entry.text = fields[0];
        entry.more = fields[1];
    } else if (kind == "item") {
        const std::vector<std::string> fields = Fields(rest);
        SheetPictureRef ref;
        if (fields.size() != 2 || !ParseLabelledPicture(fields[0], &ref, &entry.text) ||
            entry.text.empty())
            return Refuse(path, number, "expected: item NAME[I] NAME | WHAT IT DOES");
        entry.more = fields[1];
        entry.pictures.push_back(ref);
    } else if (kind == "row") {
        for (const std::string& field : Fields(rest)) {
            SheetPictureRef ref;
            std::string label;
            if (!ParseLabelledPicture(field, &ref, &label))
                return Refuse(path, number, "expected: row NAME[I] LABEL | NAME[I] LABEL ...");
            entry.pictures.push_back(ref);
            entry.labels.push_back(label);
        }
        if (entry.pictures.size() > 4)
            return Refuse(path, number, "a row holds at most four pictures");
    } else {
        return Refuse(path, number, "unknown entry " + kind);
    }
    for (const SheetPictureRef& ref : entry.pictures) {
        int w = 0, h = 0;
        if (!PictureSize(set, ref, &w, &h))
            return Refuse(path, number,
                          "no sheet holds " + ref.name + "[" + std::to_string(ref.index) + "]");
    }
    set.handbook.back().entries.push_back(std::move(entry));
    return true;
}

} // namespace

bool ReadHandbookSource(const std::string& path, SheetSet& set) {
    set.handbookPath = path;
    set.handbook.clear();
    std::vector<std::string> texts;
    if (!ReadTextLines(path, texts))
        return false;
    int number = 0;
    int lastLine = 0;
    for (const std::string& text : texts) {
        ++number;
        if (Trimmed(text).empty() || Trimmed(text)[0] == '#')
            continue;
        lastLine = number;
        if (!ParseHandbookLine(path, number, text, set))
            return false;
    }
    // Every picture page the layouts declare has its source, and no more.
    for (int page = 0;; ++page) {
        const SheetSource* sheet = PageSheet(set, page);
        if (!sheet) {
            if (size_t(page) != set.handbook.size())
                return Refuse(path, lastLine,
                              "page " + std::to_string(page) + " has no \"Page " +
                                  std::to_string(page) + "\" picture in the layouts");
            break;
        }
        if (size_t(page) >= set.handbook.size())
            return Refuse(path, lastLine, "expected: page " + std::to_string(page));
        const HandbookPage& source = set.handbook[size_t(page)];
        if (source.entries.empty())
            return Refuse(path, source.line, "page " + std::to_string(page) + " is empty");
        const int overflow = LayOutPage(set, source, sheet->width, sheet->height, nullptr);
        if (overflow != 0)
            return Refuse(path, overflow, "page " + std::to_string(page) + " runs past its foot");
    }
    return true;
}

bool FindSheetPicture(const SheetSet& set, const SheetPictureRef& ref, const PlacedSheet** sheet,
                      Rect* box) {
    for (const PlacedSheet& placed : set.placed) {
        for (const PlacedFrame& frame : placed.frames)
            if (frame.arrayName == ref.name && frame.index == ref.index) {
                *sheet = &placed;
                *box = frame.box;
                return true;
            }
        for (const KeepTable& keep : placed.source->keeps)
            if (keep.table == ref.name && ref.index >= 0 && size_t(ref.index) < keep.rects.size()) {
                *sheet = &placed;
                *box = keep.rects[size_t(ref.index)];
                return true;
            }
    }
    return false;
}

bool DrawHandbookPicture(SheetCanvas& canvas, const SheetSet& set, const std::string& name) {
    static const std::string kPage = "Page ";
    if (name == "Handbook Cover") {
        Cover(canvas);
    } else if (name == "Handbook") {
        OpenBook(canvas);
    } else if (name.compare(0, kPage.size(), kPage) == 0 && name.size() > kPage.size() &&
               name.size() <= kPage.size() + 3 &&
               name.find_first_not_of("0123456789", kPage.size()) == std::string::npos) {
        const size_t number = size_t(std::stoi(name.substr(kPage.size())));
        canvas.Fill(R(0, 0, canvas.height(), canvas.width()), kParchment);
        if (number < set.handbook.size())
            LayOutPage(set, set.handbook[number], canvas.width(), canvas.height(), &canvas);
    } else {
        return false;
    }
    return true;
}
