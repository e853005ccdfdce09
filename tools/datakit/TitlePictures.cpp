// The title screen's scene, drawn here and added to "GH3 Graphics" (built
// before) as 'PICT' resources holding PNG data:
//   "Title Sky"            800 x 480: a night sky with a moon, stars and
//                          cloud bands; it repeats every 640 pixels, so the
//                          screen's wrapping drift shows no seam;
//   "Title Screen"         640 x 480: the castle on its hill, the ground, the
//                          branch and the vulture's body (its outline the
//                          cells the feather ruffle moves), on white (the
//                          key colour) where the sky shows; the story's area
//                          is plain ground;
//   "Title Screen (alpha)" 32 where the scene is drawn, 0 where the sky and
//                          the vulture's head show through;
//   "Title"                320 x 120: the game's name on a plate;
//   "Title (alpha)"        320 x 120: 32 over the plate, 0 around it.
// The vulture's head, feet and the stars are the sheet "Title Animations"
// (data/layouts/layouts.txt).
#include <cmath>
#include <string>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/SheetCanvas.h"

namespace {

constexpr int16_t kFirstPictureId = 2000;
constexpr int kSkyWidth = 800;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
// The drift wraps at the screen's width.
constexpr int kSkyPeriod = 640;

constexpr uint32_t kMoon = 0xF0E8C8;
constexpr uint32_t kStar = 0xE8E8FF;
constexpr uint32_t kCloud = 0x303858;
constexpr uint32_t kHill = 0x183018;
constexpr uint32_t kGround = 0x102010;
constexpr uint32_t kCastle = 0x282830;
constexpr uint32_t kCastleEdge = 0x101018;
constexpr uint32_t kWindow = 0xE0B040;
constexpr uint32_t kBranch = 0x583820;
constexpr uint32_t kBody = 0x403028;
constexpr uint32_t kBodyEdge = 0x100808;
constexpr uint32_t kPlate = 0x601818;
constexpr uint32_t kPlateEdge = 0xE0B040;
constexpr uint32_t kLetters = 0xF0D070;

Rect Box(int left, int top, int right, int bottom) {
    return Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
}

// Night blue, darker toward the top.
uint32_t SkyColour(int v) {
    const int level = 16 + v * 48 / kScreenHeight;
    return uint32_t(level / 3) << 16 | uint32_t(level / 2) << 8 | uint32_t(level);
}

SheetCanvas TitleSky() {
    SheetCanvas sky(kSkyWidth, kScreenHeight);
    for (int v = 0; v < kScreenHeight; ++v)
        for (int h = 0; h < kSkyWidth; ++h)
            sky.Set(h, v, SkyColour(v));
    // Everything else is drawn once per period, at h and h + 640.
    for (int copy = 0; copy * kSkyPeriod < kSkyWidth; ++copy) {
        const int at = copy * kSkyPeriod;
        for (int band = 0; band < 3; ++band) {
            const int top = 150 + band * 70;
            sky.FillOval(Box(at + 40 + band * 190, top, at + 300 + band * 190, top + 24), kCloud);
        }
        sky.FillOval(Box(at + 520, 40, at + 600, 120), kMoon);
        for (int i = 0; i < 40; ++i) {
            const int h = at + (i * 157) % kSkyPeriod;
            const int v = 8 + (i * 89) % 260;
            sky.Fill(Box(h, v, h + 2, v + 2), kStar);
        }
    }
    return sky;
}

// The cells of the vulture's body: 8 x 8 cells of its 88 x 164 area, as
// the screen's feather ruffle walks them (11 columns, 20 rows).
bool BodyCell(int c, int r) {
    constexpr int kCols = 11;
    constexpr int kRows = 20;
    if (r == 0)
        return c < kCols - 5;
    if (r == 1)
        return c < kCols - 3;
    if (r == kRows - 10 || r == kRows - 9)
        return c >= 1 && c < kCols - 1;
    if (r >= kRows - 8 && r <= kRows - 6)
        return c >= 2 && c < kCols - 1;
    if (r >= kRows - 5 && r <= kRows - 3)
        return c >= 2 && c < kCols - 2;
    if (r == kRows - 2)
        return c >= 3 && c < kCols - 2;
    if (r == kRows - 1)
        return c >= 3 && c < kCols - 3;
    return true;
}

void DrawVulture(SheetCanvas& scene) {
    constexpr int kLeft = 464;
    constexpr int kTop = 152;
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 11; ++c)
            if (BodyCell(c, r))
                scene.Fill(Box(kLeft + 8 * c, kTop + 8 * r, kLeft + 8 * c + 8, kTop + 8 * r + 8),
                           kBody);
    // The edge: body pixels beside a pixel outside it.
    SheetCanvas copy = scene;
    for (int v = kTop; v < kTop + 160; ++v)
        for (int h = kLeft; h < kLeft + 88; ++h)
            if (copy.At(h, v) == kBody &&
                (copy.At(h - 1, v) != kBody || copy.At(h + 1, v) != kBody ||
                 copy.At(h, v - 1) != kBody || copy.At(h, v + 1) != kBody))
                scene.Set(h, v, kBodyEdge);
    // Folded wings: two darker stripes.
    for (int i = 0; i < 2; ++i)
        scene.Fill(Box(kLeft + 40 + 14 * i, kTop + 40, kLeft + 44 + 14 * i, kTop + 130), kBodyEdge);
}

void DrawCastle(SheetCanvas& scene) {
    const Rect parts[] = {
        Box(120, 250, 330, 360),                          // the hall
        Box(100, 200, 150, 360),                          // the towers
        Box(300, 190, 350, 360), Box(200, 170, 250, 250), // the keep
    };
    for (const Rect& r : parts) {
        scene.Fill(r, kCastle);
        scene.Outline(r, kCastleEdge);
        // Battlements along the top.
        for (int h = r.left; h + 6 <= r.right; h += 12)
            scene.Fill(Box(h, r.top - 6, h + 6, r.top), kCastle);
    }
    for (int i = 0; i < 6; ++i)
        scene.Fill(Box(140 + 30 * i, 280, 146 + 30 * i, 292), kWindow);
    scene.Fill(Box(220, 190, 228, 204), kWindow);
}

SheetCanvas TitleScene() {
    SheetCanvas scene(kScreenWidth, kScreenHeight);
    scene.FillOval(Box(-200, 330, 840, 700), kHill);
    scene.Fill(Box(0, 350, kScreenWidth, kScreenHeight), kGround);
    DrawCastle(scene);
    scene.Fill(Box(430, 326, kScreenWidth, 338), kBranch);
    scene.Fill(Box(600, 200, 616, 338), kBranch);
    DrawVulture(scene);
    return scene;
}

SheetCanvas TitleLogo() {
    SheetCanvas logo(320, 120);
    const Rect plate = Box(4, 8, 316, 112);
    logo.Fill(plate, kPlate);
    logo.Outline(plate, kPlateEdge);
    const std::string name = "GRAVENHOLD";
    constexpr int kScale = 7;
    const int nameLeft = (320 - TextWidth(name, kScale)) / 2;
    logo.Text(name, nameLeft, 20, 316, kLetters, kScale);
    const std::string number = "III";
    logo.Text(number, (320 - TextWidth(number, 5)) / 2, 68, 316, kLetters, 5);
    return logo;
}

// 32 wherever the picture is drawn (not the key colour), 0 elsewhere.
SheetCanvas AlphaOf(const SheetCanvas& picture) {
    SheetCanvas alpha(picture.width(), picture.height(), 0);
    for (int v = 0; v < picture.height(); ++v)
        for (int h = 0; h < picture.width(); ++h)
            if (picture.At(h, v) != kKeyWhite)
                alpha.Set(h, v, kAlphaOpaque);
    return alpha;
}

bool Add(std::vector<NamedResource>& pictures, const std::string& name, const SheetCanvas& canvas,
         bool grey = false) {
    NamedResource picture{name, {}};
    if (!CanvasToPNG(canvas, name, picture.data, grey))
        return false;
    pictures.push_back(std::move(picture));
    return true;
}

} // namespace

bool BuildTitlePictures(const KitContext& kit) {
    std::vector<NamedResource> pictures;
    const SheetCanvas scene = TitleScene();
    const SheetCanvas logo = TitleLogo();
    const bool ok =
        Add(pictures, "Title Sky", TitleSky()) && Add(pictures, "Title Screen", scene) &&
        Add(pictures, "Title Screen (alpha)", AlphaOf(scene), true) &&
        Add(pictures, "Title", logo) && Add(pictures, "Title (alpha)", AlphaOf(logo), true);
    return ok && kit.graphics->AddResources(FourCC("PICT"), kFirstPictureId, pictures);
}
