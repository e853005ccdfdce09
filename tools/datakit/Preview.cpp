// `datakit --preview`: a contact sheet per sheet for a person to look at.
// At the top the sheet as it is, with its frames outlined; below, every
// frame and kept rectangle enlarged and named, the frame's hot rectangle 0
// and its align points marked. Nothing reads these pictures.
#include <algorithm>
#include <cstdio>

#include "tools/datakit/Sheets.h"

// DrawItem looks up a point's colour here by the point's own index and DrawLegend prints the same
// eight in order, so an align index has to stay within 0 to 7.
const uint32_t kAlignColours[8] = {0x1F3FDF, 0x1FA02F, 0xF08A10, 0xD020C0,
                                   0x10C0D0, 0x8040FF, 0xFF2080, 0x806000};

namespace {

constexpr int kMargin = 8;
constexpr int kMinWidth = 1024;
constexpr uint32_t kHotColour = 0xE02020;
constexpr uint32_t kFixedColour = 0x2050E0;
constexpr uint32_t kFrameColour = 0x909090;

struct PreviewItem {
    std::string caption;
    Rect box;
    // Points into the PlacedSheet that ItemsOf was given, so that sheet must outlive the items and
    // its frame lists must not change meanwhile.
    const FrameGeometry* geometry; // null for a kept rectangle
    int scale = 1;
    int h = 0, v = 0; // where the enlarged picture goes
};

int Width(const Rect& r) {
    return r.right - r.left;
}
int Height(const Rect& r) {
    return r.bottom - r.top;
}

// The longer side decides: up to 48 pixels is tripled (at most 144), up to 160 doubled (at most
// 320), and anything larger keeps its size. A 48 x 20 box becomes 144 x 60, but a 49 x 20 one 98 x
// 40.
int ScaleFor(const Rect& r) {
    const int side = std::max(Width(r), Height(r));
    return side <= 48 ? 3 : side <= 160 ? 2 : 1;
}

// The order built here, own frames, then borrowed ones, then kept rectangles, is the order in
// which ArrangeItems lays out the cells.
std::vector<PreviewItem> ItemsOf(const PlacedSheet& sheet) {
    std::vector<PreviewItem> items;
    for (const PlacedFrame& frame : sheet.frames)
        items.push_back({frame.arrayName + "[" + std::to_string(frame.index) + "]", frame.box,
                         &frame.geometry});
    for (const PlacedFrame& frame : sheet.borrowed)
        items.push_back({frame.arrayName + "[" + std::to_string(frame.index) + "] (borrowed)",
                         frame.box, &frame.geometry});
    for (const KeepTable& keep : sheet.source->keeps)
        for (size_t i = 0; i < keep.rects.size(); ++i)
            items.push_back({keep.table + "[" + std::to_string(i) + "]", keep.rects[i], nullptr});
    for (PreviewItem& item : items)
        item.scale = ScaleFor(item.box);
    return items;
}

// Rows of cells, left to right; answers the height they take.
int ArrangeItems(std::vector<PreviewItem>& items, int width, int top) {
    int h = kMargin, v = top, rowHeight = 0;
    for (PreviewItem& item : items) {
        // A cell is as wide as the wider of picture and caption, so neighbouring captions cannot
        // run together. A frame 16 wide at scale 3 takes 48, but a caption of 14 characters takes
        // 56, so the cell is 64 with its margin.
        const int cellW = std::max(Width(item.box) * item.scale, TextWidth(item.caption)) + kMargin;
        const int cellH = Height(item.box) * item.scale + kGlyphHeight + 4 + kMargin;
        // The second test lets a cell wider than the whole sheet stay at the start of its row;
        // without it, such a cell would wrap even from an empty row.
        if (h + cellW > width - kMargin && h > kMargin) {
            h = kMargin;
            v += rowHeight;
            rowHeight = 0;
        }
        item.h = h;
        item.v = v;
        h += cellW;
        rowHeight = std::max(rowHeight, cellH);
    }
    // The last row is never added to v inside the loop, so its height is added here. With no items
    // the answer is 0.
    return v + rowHeight - top;
}

// At does not check its coordinates, so r must lie wholly within the sheet.
SheetCanvas Crop(const SheetCanvas& sheet, const Rect& r) {
    SheetCanvas crop(Width(r), Height(r));
    for (int v = 0; v < Height(r); ++v)
        for (int h = 0; h < Width(r); ++h)
            crop.Set(h, v, sheet.At(r.left + h, r.top + v));
    return crop;
}

void DrawItem(SheetCanvas& preview, const SheetCanvas& sheet, const PreviewItem& item) {
    const int s = item.scale;
    const Rect& box = item.box;
    // Outline draws just inside the rectangle it gets, so growing the box by one pixel on each
    // side puts the line around the picture, not over it. The casts to int16_t need every preview
    // coordinate to stay below 32768.
    const Rect cell{int16_t(item.v - 1), int16_t(item.h - 1), int16_t(item.v + Height(box) * s + 1),
                    int16_t(item.h + Width(box) * s + 1)};
    preview.Outline(cell, item.geometry ? kFrameColour : kFixedColour);
    preview.Paste(Crop(sheet, box), item.h, item.v, s);
    preview.Text(item.caption, item.h, cell.bottom + 2, preview.width() - 1,
                 item.geometry ? kBlack : kFixedColour);
    if (!item.geometry)
        return;
    // Frame geometry is in sheet coordinates: the box's corner is taken off, the rest is scaled
    // and the cell's place added. With box.left 100, scale 3 and item.h 40, sheet column 105 lands
    // on 55.
    auto scaled = [&](int sheetH, int sheetV, int& h, int& v) {
        h = item.h + (sheetH - box.left) * s;
        v = item.v + (sheetV - box.top) * s;
    };
    int left, top, right, bottom;
    scaled(item.geometry->hot.left, item.geometry->hot.top, left, top);
    scaled(item.geometry->hot.right, item.geometry->hot.bottom, right, bottom);
    preview.Outline(Rect{int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)}, kHotColour);
    for (const AlignPoint& align : item.geometry->align) {
        int h, v;
        scaled(align.point.h, align.point.v, h, v);
        // A sheet pixel is now a block of s x s, and scaled gives its top left corner; half the
        // scale moves the mark to the middle, 1 pixel at scale 3 and none at scale 1.
        h += s / 2;
        v += s / 2;
        preview.Fill(Rect{int16_t(v - 2), int16_t(h - 2), int16_t(v + 3), int16_t(h + 3)},
                     kAlignColours[align.index]);
        preview.Outline(Rect{int16_t(v - 2), int16_t(h - 2), int16_t(v + 3), int16_t(h + 3)},
                        kBlack);
    }
}

// The title fills rows 8 to 17 and the key rows 24 to 30, so the sheet pasted at row 38 stays
// clear of both.
constexpr int kLegendHeight = 2 * kMargin + 22;

// The title and the key to the marks, kLegendHeight high.
void DrawLegend(SheetCanvas& preview, const std::string& name) {
    preview.Text(name, kMargin, kMargin, preview.width() - 1, kBlack, 2);
    int h = kMargin;
    const int v = kMargin + 16;
    preview.Outline(Rect{int16_t(v), int16_t(h), int16_t(v + 7), int16_t(h + 10)}, kHotColour);
    // Text answers the width it wrote, which places the next mark: 14 for the box and its gap, 60
    // for the 15 letters and 14 after them move h from 8 to 96.
    h += 14 + preview.Text("hot rectangle 0", h + 14, v + 1, preview.width(), kBlack) + 14;
    for (int i = 0; i < 8; ++i) {
        preview.Fill(Rect{int16_t(v + 1), int16_t(h), int16_t(v + 6), int16_t(h + 5)},
                     kAlignColours[i]);
        h += 8 + preview.Text("align " + std::to_string(i), h + 8, v + 1, preview.width(), kBlack) +
             10;
    }
    preview.Outline(Rect{int16_t(v), int16_t(h), int16_t(v + 7), int16_t(h + 10)}, kFixedColour);
    preview.Text("fixed rectangle", h + 14, v + 1, preview.width(), kFixedColour);
}

bool WritePreview(const SheetSet& set, const PlacedSheet& sheet, const std::string& path) {
    const SheetSource& source = *sheet.source;
    const SheetCanvas picture = DrawSheet(set, sheet);
    std::vector<PreviewItem> items = ItemsOf(sheet);
    const int width = std::max(kMinWidth, source.width + 2 * kMargin);
    const int legend = kLegendHeight;
    const int gridTop = legend + source.height + 2 * kMargin;
    // ArrangeItems both places the items and measures the grid, so it has to run before the
    // canvas, whose size is fixed when it is made, and before DrawItem reads the positions.
    const int height = gridTop + ArrangeItems(items, width, gridTop) + kMargin;

    SheetCanvas preview(width, height, 0xF4F4F4);
    DrawLegend(preview, source.name);
    preview.Paste(picture, kMargin, legend);
    preview.Outline(Rect{int16_t(legend - 1), int16_t(kMargin - 1),
                         int16_t(legend + source.height + 1), int16_t(kMargin + source.width + 1)},
                    kBlack);
    // Outlined in the 2-pixel gaps around each rectangle, clear of its picture.
    for (const PreviewItem& item : items)
        preview.Outline(
            Rect{int16_t(legend + item.box.top - 1), int16_t(kMargin + item.box.left - 1),
                 int16_t(legend + item.box.bottom + 1), int16_t(kMargin + item.box.right + 1)},
            item.geometry ? kFrameColour : kFixedColour);
    // The crops come from picture, not from preview, so the outlines just drawn around the frames
    // do not show up in the enlargements.
    for (const PreviewItem& item : items)
        DrawItem(preview, picture, item);

    std::vector<uint8_t> png;
    // A failed encoding skips the write, so no file is written from an incomplete PNG.
    return CanvasToPNG(preview, path, png) && WriteKitFile(path, png);
}

} // namespace

// Stops at the first sheet that fails; pictures written before it stay in the folder. The sheet's
// name becomes the file name, so two sheets of one name would share a path.
bool WritePreviews(const SheetSet& set, const std::string& folder) {
    for (const PlacedSheet& sheet : set.placed)
        if (!WritePreview(set, sheet, folder + "/" + sheet.source->name + ".png"))
            return false;
    return true;
}
