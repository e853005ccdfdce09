// The handbook's pictures: the closed cover, the open book with its two
// 253 x 415 pages side by side from the picture's centre and top, and the
// picture pages "Page 0" to "Page 18", each plain and numbered. The open
// book stands on white (the key colour), so the darkened game shows round it.
#include <string>

#include "tools/datakit/Sheets.h"

namespace {

constexpr uint32_t kLeather = 0x5C3418;
constexpr uint32_t kLeatherEdge = 0x2C1808;
constexpr uint32_t kGold = 0xD8B040;
constexpr uint32_t kParchment = 0xE8D8A8;
constexpr uint32_t kShade = 0xC8B488;
constexpr uint32_t kPageEdge = 0xF0E8D0;
constexpr uint32_t kInk = 0x302010;
constexpr int kPageWidth = 253;
constexpr int kPageHeight = 415;
constexpr int kCoverEdge = 20; // the page edges on the cover's right

Rect R(int top, int left, int bottom, int right) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void Centred(SheetCanvas& canvas, const std::string& text, int v, uint32_t colour, int scale) {
    const int left = canvas.width() / 2 - TextWidth(text, scale) / 2;
    canvas.Text(text, left, v, canvas.width(), colour, scale);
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

// A framed plate with the page's number, and a row of dots, one per page
// before it, so that neighbouring pages differ at a glance.
void PicturePage(SheetCanvas& canvas, int number) {
    static constexpr uint32_t kTints[] = {0x7090C0, 0xC07050, 0x60A060, 0xB090C0, 0xC0A040};
    const Rect all = R(0, 0, canvas.height(), canvas.width());
    canvas.Fill(all, kParchment);
    canvas.Outline(all, kInk);
    canvas.Outline(R(6, 6, canvas.height() - 6, canvas.width() - 6), kInk);
    const uint32_t tint = kTints[number % 5];
    canvas.FillOval(R(60, 36, 220, canvas.width() - 36), tint);
    canvas.OutlineOval(R(60, 36, 220, canvas.width() - 36), kInk);
    Centred(canvas, std::to_string(number), 120, kInk, 8);
    Centred(canvas, "PAGE " + std::to_string(number), 250, kInk, 3);
    for (int i = 0; i < number; ++i) {
        const int h = 24 + (i % 10) * 19;
        const int v = 300 + (i / 10) * 20;
        canvas.Fill(R(v, h, v + 10, h + 10), tint);
        canvas.Outline(R(v, h, v + 10, h + 10), kInk);
    }
}

} // namespace

bool DrawHandbookPicture(SheetCanvas& canvas, const std::string& name) {
    static const std::string kPage = "Page ";
    if (name == "Handbook Cover") {
        Cover(canvas);
    } else if (name == "Handbook") {
        OpenBook(canvas);
    } else if (name.compare(0, kPage.size(), kPage) == 0 && name.size() > kPage.size() &&
               name.find_first_not_of("0123456789", kPage.size()) == std::string::npos) {
        PicturePage(canvas, std::stoi(name.substr(kPage.size())));
    } else {
        return false;
    }
    return true;
}
