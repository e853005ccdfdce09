// "QN Widgets.rsrc": the pictures of the widget screen (buttons, check
// marks, the slider thumb) and a sample styled text, from
// data/widgets/widgets.txt; and the "Fonts" folder: the DejaVu files the
// font registry draws with, copied from the system's fonts.
//
// The styled text goes through the engine's own styled-text writer, so its
// 'styl' data carries the registry's family numbers.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>

#include "engine/app/QN_StyledText.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_Fonts.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_Text.h"
#include "tools/ToolFiles.h"
#include "tools/datakit/DataKit.h"

namespace {

// Builds one resource file from a line-by-line script and fills the font folder its text is drawn
// with. The fonts are copied and registered first, because drawing labels and resolving style
// names both go through the font registry. Each script line then either opens a picture, a style
// or a text, or adds to the item already open. Opening an item writes out the one before it, so at
// most one picture or text is open at a time. Shapes carry no target of their own: they paint into
// the current port, which an open picture holds until it is destroyed. The first failure ends the
// build.
constexpr const char* kSystemFonts = "/usr/share/fonts/truetype/dejavu";
constexpr OSType kWidgetsType = FourCC("rsrc");

// Reports why a file that cannot be read is not copied; the write says
// its own.
bool CopyFile(const std::string& from, const std::string& to) {
    std::vector<uint8_t> bytes;
    if (const OSErr err = ReadWholeFile(from, bytes); err != noErr) {
        std::fprintf(stderr, "datakit: cannot read %s: %s\n", from.c_str(),
                     tools::ReadFailure(from, err).c_str());
        return false;
    }
    return WriteKitFile(to, bytes);
}

// Copies every font file the registry names that the system has; the
// registry falls back where one is missing.
bool CopyFonts(const KitContext& kit) {
    const std::string folder = kit.out + "/Fonts";
    if (!MakeKitFolder(folder))
        return false;
    int copied = 0;
    for (const std::string& name : PlatformFontFileNames()) {
        const std::string source = std::string(kSystemFonts) + "/" + name;
        struct stat info;
        if (stat(source.c_str(), &info) != 0)
            continue;
        if (!CopyFile(source, folder + "/" + name)) {
            std::fprintf(stderr, "datakit: cannot copy the font %s\n", source.c_str());
            return false;
        }
        ++copied;
    }
    // Finding no fonts at all is only a warning, while a font that is present but fails to copy
    // has already stopped the build above.
    if (copied == 0)
        std::fprintf(stderr, "datakit: no DejaVu fonts in %s; text is drawn in fixed cells\n",
                     kSystemFonts);
    // This must happen before any label is measured or drawn and before any style looks up its
    // family. From here on the registry is pointed at the copies, not at the system's folder.
    PlatformSetFontFolders({folder});
    return true;
}

// Reads count decimal words starting at index first into out, each within low and high inclusive.
// On failure out may be partly filled, so callers use the values only after a true result.
bool ParseNumbers(const SourceLine& line, size_t first, size_t count, long low, long high,
                  long* out) {
    if (line.words.size() < first + count)
        return false;
    for (size_t i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtol(line.words[first + i].c_str(), &end, 10);
        // The end pointer rejects trailing text such as "12x". An empty word needs its own test,
        // since strtol would give 0 for it with the end pointer on the terminator.
        if (line.words[first + i].empty() || *end != '\0' || out[i] < low || out[i] > high)
            return false;
    }
    return true;
}

// Widens 0-255 channels to QuickDraw's 16 bits. Multiplying by 257 repeats the byte, so 96 (0x60)
// becomes 0x6060 and 255 becomes exactly 65535.
RGBColor Color(long red, long green, long blue) {
    return RGBColor{uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)};
}

// The length byte comes first and the text is cut at 255 bytes. The cut is made after conversion,
// so it counts MacRoman characters and cannot split a UTF-8 sequence.
void PascalOf(const std::string& utf8, Str255& out) {
    const std::string macRoman = Utf8ToMacRoman(utf8);
    out[0] = uint8_t(std::min<size_t>(macRoman.size(), 255));
    std::copy(macRoman.begin(), macRoman.begin() + out[0], out + 1);
}

// A picture being drawn: a 32-bit world, the current port while it lives.
class WidgetPicture {
public:
    WidgetPicture(std::string name, int16_t width, int16_t height, const RGBColor& fill)
        : name_(std::move(name)), bounds_{0, 0, height, width} {
        // The port is saved before the new world replaces it, so the destructor can put it back.
        // Pictures must therefore end in the reverse order of their creation.
        GetGWorld(&savedPort_, &savedDevice_);
        if (NewGWorld(&world_, 32, &bounds_, nullptr, nullptr, 0) != noErr)
            return;
        SetGWorld(world_, nullptr);
        Paint(bounds_, fill);
    }
    ~WidgetPicture() {
        // The old port is restored before the world is disposed of, so that the current port is
        // not left pointing at a world that is gone.
        SetGWorld(savedPort_, savedDevice_);
        if (world_)
            DisposeGWorld(world_);
    }
    // The object owns its world and a saved port; a copy would dispose of the same world twice.
    WidgetPicture(const WidgetPicture&) = delete;
    WidgetPicture& operator=(const WidgetPicture&) = delete;

    bool ok() const { return world_ != nullptr; }
    const std::string& name() const { return name_; }

    static void Paint(const Rect& r, const RGBColor& color) {
        RGBForeColor(&color);
        PaintRect(&r);
    }
    // A bevel: light top and left edges, dark bottom and right ones.
    static void Bevel(const Rect& r, const RGBColor& light, const RGBColor& dark) {
        // Rect fields run top, left, bottom, right. The dark strips are painted last, so the top
        // right and bottom left corner pixels end up dark. Callers swap the two colours to make a
        // box look sunken.
        Paint({r.top, r.left, int16_t(r.top + 1), r.right}, light);
        Paint({r.top, r.left, r.bottom, int16_t(r.left + 1)}, light);
        Paint({int16_t(r.bottom - 1), r.left, r.bottom, r.right}, dark);
        Paint({r.top, int16_t(r.right - 1), r.bottom, r.right}, dark);
    }
    static void Text(int16_t h, int16_t baseline, const std::string& utf8, int16_t size,
                     int16_t face) {
        Str255 text;
        PascalOf(utf8, text);
        TextFont(kGenevaFamily);
        TextSize(size);
        TextFace(face);
        TextMode(1);
        const RGBColor black{0, 0, 0};
        // Painting leaves its own colour in the port, so black has to be set again before each
        // string.
        RGBForeColor(&black);
        MoveTo(h, baseline);
        DrawString(text);
    }
    // Sets the same family, size and face as the drawing method, so the width matches what will be
    // drawn. It measures in the current port and leaves those settings there.
    static int16_t TextWidth(const std::string& utf8, int16_t size, int16_t face) {
        Str255 text;
        PascalOf(utf8, text);
        TextFont(kGenevaFamily);
        TextSize(size);
        TextFace(face);
        return StringWidth(text);
    }

    bool Encode(std::vector<uint8_t>* png) const {
        PixMap* map = *GetGWorldPixMap(world_);
        const int width = bounds_.right, height = bounds_.bottom;
        std::vector<uint8_t> rgb;
        rgb.reserve(size_t(width) * size_t(height) * 3);
        // Pixels are packed row by row as red, green, blue with no row padding, dropping the top
        // byte of each 32-bit value. A 20 x 10 picture gives 600 bytes.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = GetPixelValue(map, x, y);
                rgb.push_back(uint8_t(p >> 16));
                rgb.push_back(uint8_t(p >> 8));
                rgb.push_back(uint8_t(p));
            }
        return EncodePNG(rgb.data(), uint32_t(width), uint32_t(height), 3, png) == noErr;
    }

private:
    std::string name_;
    Rect bounds_;
    GWorldPtr world_ = nullptr;
    CGrafPtr savedPort_ = nullptr;
    GDHandle savedDevice_ = nullptr;
};

const RGBColor kLight = Color(250, 246, 232);
const RGBColor kDark = Color(96, 84, 64);
const RGBColor kFace = Color(232, 220, 190);
const RGBColor kInk = Color(40, 32, 24);
const RGBColor kWell = Color(248, 244, 236);

// Draws one shape line into the current port, so a picture must be open when it is called.
// Argument errors are reported before anything is painted.
bool DrawShape(const std::string& path, const SourceLine& line) {
    const std::string& kind = line.words[0];
    long v[4];
    if (kind == "caption") {
        if (line.words.size() != 4 || !ParseNumbers(line, 1, 2, 0, 32767, v))
            return SourceError(path, line, "expected: caption L T \"TEXT\"");
        // The script gives the top of the text while drawing wants a baseline, so T = 20 puts the
        // baseline at 34.
        WidgetPicture::Text(int16_t(v[0]), int16_t(v[1] + 14), line.words[3], 16, kBoldStyle);
        return true;
    }
    // The size tests rely on short-circuiting: v is read only once all four numbers have parsed.
    // Empty and inverted boxes are refused, so width and height below are at least 1.
    if (!ParseNumbers(line, 1, 4, 0, 32767, v) || v[2] <= v[0] || v[3] <= v[1])
        return SourceError(path, line, "expected: " + kind + " LEFT TOP RIGHT BOTTOM ...");
    // The script's order is left, top, right, bottom, but Rect wants top, left, bottom, right.
    const Rect r{int16_t(v[1]), int16_t(v[0]), int16_t(v[3]), int16_t(v[2])};
    const int16_t width = int16_t(r.right - r.left), height = int16_t(r.bottom - r.top);
    if (kind == "button" || kind == "checkbox") {
        if (line.words.size() != 6)
            return SourceError(path, line, "expected: " + kind + " L T R B \"LABEL\"");
        const std::string& label = line.words[5];
        if (kind == "button") {
            WidgetPicture::Paint(r, kFace);
            WidgetPicture::Bevel(r, kLight, kDark);
            const int16_t size = 14;
            const int16_t w = WidgetPicture::TextWidth(label, size, kBoldStyle);
            // Centres the label by its measured width: a button 100 wide at left 20 with a 40-wide
            // label starts it at 50. With top 10 and height 20 the baseline is 25.
            WidgetPicture::Text(int16_t(r.left + (width - w) / 2), int16_t(r.top + height / 2 + 5),
                                label, size, kBoldStyle);
        } else {
            // Only the label is drawn here. It starts past a square as wide as the box is high
            // plus a gap of 6, so left 10 and height 16 put it at 32.
            WidgetPicture::Text(int16_t(r.left + height + 6), int16_t(r.top + height / 2 + 5),
                                label, 12, 0);
        }
        return true;
    }
    if (kind == "groove" || kind == "frame") {
        WidgetPicture::Paint(r, kind == "frame" ? kWell : kDark);
        WidgetPicture::Bevel(r, kDark, kLight);
        return true;
    }
    if (kind == "arrow") {
        const bool up = line.words.size() == 6 && line.words[5] == "up";
        if (line.words.size() != 6 || (!up && line.words[5] != "down"))
            return SourceError(path, line, "expected: arrow L T R B up|down");
        WidgetPicture::Paint(r, kFace);
        WidgetPicture::Bevel(r, kLight, kDark);
        // A triangle, one row a step wider.
        const int16_t rows = int16_t(std::max(1, height / 3));
        for (int16_t k = 0; k < rows; ++k) {
            // Row k = 0 is the tip, 2 pixels wide, and each further row adds one pixel on both
            // sides. With height 15 there are 5 rows, the last 10 pixels wide. An up arrow is
            // built downward from its tip, a down arrow upward.
            const int16_t y = int16_t(up ? r.top + height / 3 + k : r.bottom - height / 3 - 1 - k);
            const int16_t mid = int16_t(r.left + width / 2);
            WidgetPicture::Paint({y, int16_t(mid - k - 1), int16_t(y + 1), int16_t(mid + k + 1)},
                                 kInk);
        }
        return true;
    }
    if (kind == "mark") {
        const bool on = line.words.size() == 6 && line.words[5] == "on";
        if (line.words.size() != 6 || (!on && line.words[5] != "off"))
            return SourceError(path, line, "expected: mark L T R B on|off");
        const Rect box{int16_t(r.top + 2), int16_t(r.left + 2), int16_t(r.bottom - 2),
                       int16_t(r.right - 2)};
        WidgetPicture::Paint(box, kWell);
        WidgetPicture::Bevel(box, kDark, kLight);
        if (on)
            for (int16_t k = 0; k < width - 8; ++k) {
                // A tick: down-right for a third, then up-right.
                const int16_t x = int16_t(box.left + 2 + k);
                const int16_t third = int16_t((width - 8) / 3);
                // Both branches give the same height at k = third, so the stroke has no jump. For
                // a 20 x 20 mark there are 12 columns and third is 4: y runs from box.top + 8 down
                // to + 12, then up to + 5. A width of 8 or less draws no tick.
                const int16_t y = int16_t(k < third ? box.top + height / 2 - 2 + k
                                                    : box.top + height / 2 - 2 + 2 * third - k);
                WidgetPicture::Paint({y, x, int16_t(y + 3), int16_t(x + 1)}, kInk);
            }
        return true;
    }
    if (kind == "thumb") {
        WidgetPicture::Paint(r, Color(176, 48, 32));
        WidgetPicture::Bevel(r, Color(240, 160, 140), Color(96, 16, 8));
        WidgetPicture::Paint({int16_t(r.top + 4), int16_t(r.left + width / 2 - 1),
                              int16_t(r.bottom - 4), int16_t(r.left + width / 2 + 1)},
                             Color(96, 16, 8));
        return true;
    }
    // Reached only when the line also has four valid numbers; otherwise an unknown word gets the
    // box message above.
    return SourceError(path, line, "unknown shape " + kind);
}

// Fills style only on success. The words are style, name, font, size, face and three colours, so
// the size is word 3 and the colours are words 5 to 7.
bool ParseStyle(const std::string& path, const SourceLine& line, TextStyle* style) {
    long size, rgb[3];
    if (line.words.size() != 8 || !ParseNumbers(line, 3, 1, 1, 255, &size) ||
        !ParseNumbers(line, 5, 3, 0, 255, rgb))
        return SourceError(path, line, "expected: style NAME \"FONT\" SIZE FACE RED GREEN BLUE");
    Str255 font;
    PascalOf(line.words[2], font);
    const int16_t family = PlatformFontFamilyOfName(font + 1, font[0]);
    if (family < 0)
        return SourceError(path, line, "the font registry does not know " + line.words[2]);
    uint8_t face = 0;
    // The added plus ends the last piece like the others: "bold+italic" becomes "bold+italic+" and
    // splits into two names. Empty pieces, as in "bold++italic", are refused, and "plain" sets no
    // bit.
    std::string faces = line.words[4] + "+";
    for (size_t at = 0, plus; (plus = faces.find('+', at)) != std::string::npos; at = plus + 1) {
        const std::string one = faces.substr(at, plus - at);
        if (one == "bold")
            face |= kBoldStyle;
        else if (one == "italic")
            face |= kItalicStyle;
        else if (one == "underline")
            face |= kUnderlineStyle;
        else if (one != "plain")
            return SourceError(path, line, "unknown face " + one);
    }
    *style = TextStyle{family, face, 0, int16_t(size), Color(rgb[0], rgb[1], rgb[2])};
    return true;
}

struct NamedStyle {
    std::string name;
    TextStyle style;
};

// A styled text being gathered: its characters and their styles.
struct SampleText {
    std::string name;
    StyledText te;
};

// The characters and their style runs are saved under the same id and name, which is what pairs
// the two resources.
bool AddText(KitResourceFile& file, SampleText& sample, int16_t id) {
    const std::vector<uint8_t> text(sample.te.text.begin(), sample.te.text.end());
    const std::vector<uint8_t> scrap =
        WriteStyleScrap(StyleRunsOf(sample.te, 0, int32_t(sample.te.text.size())));
    return file.Add(FourCC("TEXT"), id, sample.name, text) &&
           file.Add(FourCC("styl"), id, sample.name, scrap);
}

} // namespace

bool BuildWidgetsData(const KitContext& kit) {
    if (!CopyFonts(kit))
        return false;
    const std::string source = kit.sources + "/widgets/widgets.txt";
    std::vector<SourceLine> lines;
    if (!ReadSourceLines(source, lines))
        return false;
    KitResourceFile file(kit.out + "/QN Widgets.rsrc", kWidgetsType, kGameCreator);
    if (!file.ok())
        return false;
    std::unique_ptr<WidgetPicture> picture;
    int16_t nextPictId = 128;
    // Writes the open picture, if there is one, and closes it; having none open counts as success.
    // The id advances only after a successful encode, so pictures are numbered from 128 in script
    // order. The reset also gives the port back.
    auto finishPicture = [&]() {
        if (!picture)
            return true;
        std::vector<uint8_t> png;
        const bool ok =
            picture->Encode(&png) && file.Add(FourCC("PICT"), nextPictId++, picture->name(), png);
        picture.reset();
        return ok;
    };
    std::vector<NamedStyle> styles;
    std::unique_ptr<SampleText> text;
    int16_t nextTextId = 128;
    auto finishText = [&]() {
        const bool ok = !text || AddText(file, *text, nextTextId++);
        text.reset();
        return ok;
    };
    for (const SourceLine& line : lines) {
        const std::string& kind = line.words[0];
        bool ok = true;
        if (kind == "picture") {
            long v[5];
            // The old picture must be closed before the new one is built. Assigning over a live
            // one would run its destructor after the new constructor, and later shapes would land
            // in the restored port.
            ok = finishPicture() && finishText();
            // Two calls fill one array: the size goes into v[0] and v[1], the fill colour into
            // v[2] to v[4].
            if (ok && (line.words.size() != 7 || !ParseNumbers(line, 2, 2, 1, 4096, v) ||
                       !ParseNumbers(line, 4, 3, 0, 255, v + 2)))
                ok =
                    SourceError(source, line, "expected: picture NAME WIDTH HEIGHT RED GREEN BLUE");
            if (ok) {
                picture = std::make_unique<WidgetPicture>(line.words[1], int16_t(v[0]),
                                                          int16_t(v[1]), Color(v[2], v[3], v[4]));
                ok = picture->ok();
            }
        } else if (kind == "style") {
            ok = finishPicture() && finishText();
            TextStyle style;
            // The assignment inside the condition is intended: it carries a parse failure to the
            // check at the end of the loop, and only a filled style is stored.
            if (ok && (ok = ParseStyle(source, line, &style)))
                styles.push_back({line.words[1], style});
        } else if (kind == "text") {
            ok = finishPicture() && finishText();
            if (ok && line.words.size() != 2)
                ok = SourceError(source, line, "expected: text NAME");
            if (ok) {
                text = std::make_unique<SampleText>();
                text->name = line.words[1];
                const Rect none{0, 0, 0, 0};
                InitStyledText(&text->te, none, none);
            }
        } else if (kind == "line") {
            const NamedStyle* style = nullptr;
            // There is no early exit, so the later of two styles with the same name wins. A line
            // with the wrong number of words matches nothing and is reported below.
            for (const NamedStyle& s : styles)
                if (line.words.size() == 3 && s.name == line.words[1])
                    style = &s;
            if (!text || !style)
                ok = SourceError(source, line, "expected, after a text: line STYLE \"WORDS\"");
            else {
                // Each line ends in a carriage return, the classic Mac line end, and the return is
                // styled too: "Hello" inserts 6 characters with 6 styles.
                const std::string words = Utf8ToMacRoman(line.words[2]) + "\r";
                const std::vector<TextStyle> each(words.size(), style->style);
                InsertStyledChars(&text->te, reinterpret_cast<const unsigned char*>(words.data()),
                                  each.data(), int32_t(words.size()));
            }
        } else if (picture) {
            // While a picture is open, any word that is not an entry keyword is taken as a shape.
            // With none open, even a valid shape name is reported as an unknown entry.
            ok = DrawShape(source, line);
        } else {
            ok = SourceError(source, line, "unknown entry " + kind);
        }
        if (!ok)
            return false;
    }
    // The last item has no following entry to close it, so it is written here, before the file is
    // closed.
    return finishPicture() && finishText() && file.Close();
}
