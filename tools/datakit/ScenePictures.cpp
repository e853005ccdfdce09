// The main screen's pictures: the castle scene (its sky and water left in
// the key colour), the roster's scroll, the Halloween costume, the water and
// the four skies. Plain shapes in clear colours: bands in the skies and the
// water, so the drifting clouds, the ripples and the reflection show.
#include <array>

#include "tools/datakit/Sheets.h"

namespace {

constexpr uint32_t kStone = 0x8C8C84;
constexpr uint32_t kDarkStone = 0x5C5C58;
constexpr uint32_t kGateDark = 0x201810;
constexpr uint32_t kGrass = 0x4C7C30;
constexpr uint32_t kEarth = 0x6C5030;
constexpr uint32_t kParchment = 0xE0D0A0;
constexpr uint32_t kInk = 0x302010;
constexpr uint32_t kCloud = 0xF0F0F4;

Rect R(int top, int left, int bottom, int right) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

void Bands(SheetCanvas& canvas, const std::vector<uint32_t>& colours) {
    const int n = int(colours.size());
    for (int i = 0; i < n; ++i)
        canvas.Fill(R(canvas.height() * i / n, 0, canvas.height() * (i + 1) / n, canvas.width()),
                    colours[size_t(i)]);
}

void Clouds(SheetCanvas& canvas, uint32_t colour) {
    static constexpr std::array<std::array<int, 4>, 5> kClouds = {{{40, 30, 70, 150},
                                                                   {70, 220, 96, 300},
                                                                   {30, 360, 64, 470},
                                                                   {110, 500, 136, 620},
                                                                   {150, 90, 176, 200}}};
    for (const auto& c : kClouds)
        canvas.FillOval(R(c[0], c[1], c[2], c[3]), colour);
}

// The castle stands left of the moat; the sky above it and the water to its
// right stay white (the key colour), so the scene behind shows through.
void MainScreen(SheetCanvas& canvas) {
    canvas.Fill(R(300, 0, 480, 640), kGrass);
    canvas.Fill(R(300, 408, 440, 640), 0xFFFFFF);
    canvas.Fill(R(440, 408, 480, 640), kEarth);
    canvas.Fill(R(120, 60, 300, 340), kStone);
    for (int left : {40, 150, 300})
        canvas.Fill(R(70, left, 300, left + 56), kDarkStone);
    for (int h = 60; h < 340; h += 24)
        canvas.Fill(R(108, h, 120, h + 12), kStone);
    canvas.Fill(R(212, 156, 292, 236), kGateDark);
    canvas.Fill(R(292, 148, 330, 244), kEarth);
    canvas.Outline(R(120, 60, 300, 340), kInk);
    canvas.Text("GRAVENHOLD", 80, 140, 330, kInk, 2);
}

void Scroll(SheetCanvas& canvas) {
    const Rect all = R(0, 0, canvas.height(), canvas.width());
    canvas.Fill(all, kParchment);
    canvas.Outline(all, kInk);
    canvas.Outline(R(3, 3, canvas.height() - 3, canvas.width() - 3), kInk);
}

void Halloween(SheetCanvas& canvas) {
    canvas.FillOval(R(4, 4, canvas.height() - 4, canvas.width() - 4), 0xF08020);
    canvas.Fill(R(0, canvas.width() / 2 - 4, 8, canvas.width() / 2 + 4), 0x406020);
    canvas.Text("BOO", canvas.width() / 2 - 10, canvas.height() / 2 - 3, canvas.width(), kInk);
}

// A deep blue night with stars scattered on a fixed pattern and a few
// brighter ones, so the eyepiece shows a sky.
void Stars(SheetCanvas& canvas) {
    canvas.Fill(R(0, 0, canvas.height(), canvas.width()), 0x000818);
    uint32_t seed = 12345;
    for (int n = 0; n < 400; ++n) {
        seed = seed * 1103515245u + 12345u;
        const int x = int((seed >> 8) % uint32_t(canvas.width() - 2));
        seed = seed * 1103515245u + 12345u;
        const int y = int((seed >> 8) % uint32_t(canvas.height() - 2));
        const int size = n % 25 == 0 ? 3 : 1;
        canvas.Fill(R(y, x, y + size, x + size), n % 7 == 0 ? 0xC0D0FF : 0xF0F0E0);
    }
}

} // namespace

bool DrawScenePicture(SheetCanvas& canvas, const std::string& name) {
    if (name == "Main Screen")
        MainScreen(canvas);
    else if (name == "Scroll")
        Scroll(canvas);
    else if (name == "Halloween")
        Halloween(canvas);
    else if (name == "Stars")
        Stars(canvas);
    else if (name == "Ocean")
        Bands(canvas,
              {0x104880, 0x185090, 0x2060A0, 0x2868A8, 0x3070B0, 0x3878B8, 0x4080C0, 0x4888C8});
    else if (name == "Water")
        Bands(canvas, {0x2050A0, 0x3060B0, 0x2858A8, 0x3868B8, 0x2050A0, 0x4070C0});
    else if (name == "Day Sky") {
        Bands(canvas, {0x4080E0, 0x5090E8, 0x60A0F0, 0x70B0F0, 0x80C0F8, 0x90D0F8});
        Clouds(canvas, kCloud);
    } else if (name == "Sunset Sky") {
        Bands(canvas, {0x402060, 0x803060, 0xC04040, 0xE06030, 0xF09030, 0xF0C050});
        Clouds(canvas, 0xD08070);
    } else if (name == "Night Sky") {
        Bands(canvas, {0x000010, 0x000820, 0x081030, 0x101840, 0x182050, 0x202860});
        Clouds(canvas, 0x303848);
    } else if (name == "Sunrise Sky") {
        Bands(canvas, {0x203060, 0x405090, 0x8070A0, 0xD09090, 0xF0B080, 0xF0D0A0});
        Clouds(canvas, 0xE0C0C0);
    } else {
        return false;
    }
    return true;
}
