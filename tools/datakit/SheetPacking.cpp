// Placing the frames of each sheet: every frame is put as high as it can
// go, then as far left (a skyline of the columns' lowest free row), in the
// order of the sources, 2 pixels from each other, from the kept rectangles
// and from the sheet's edges. The result is checked as a whole afterwards,
// so a placement fault cannot reach the data set.
#include <algorithm>
#include <cstdio>

#include "tools/datakit/Sheets.h"

namespace {

constexpr int kGap = 2;

bool Overlap(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Rect Grow(const Rect& r, int by) {
    return Rect{int16_t(r.top - by), int16_t(r.left - by), int16_t(r.bottom + by),
                int16_t(r.right + by)};
}

Point Offset(Point p, const Rect& box) {
    return Point{int16_t(p.v + box.top), int16_t(p.h + box.left)};
}

Rect Offset(const Rect& r, const Rect& box) {
    return Rect{int16_t(r.top + box.top), int16_t(r.left + box.left), int16_t(r.bottom + box.top),
                int16_t(r.right + box.left)};
}

// The points and rectangles every frame other than the hero's gets (see
// layouts.txt).
FrameGeometry GenericGeometry(const Rect& box) {
    const int16_t w = int16_t(box.right - box.left);
    const int16_t h = int16_t(box.bottom - box.top);
    const int16_t midH = int16_t(box.left + w / 2);
    const int16_t midV = int16_t(box.top + h / 2);
    FrameGeometry g;
    g.align = {{0, Point{box.bottom, midH}},
               {1, Point{midV, midH}},
               {2, Point{box.top, midH}},
               {3, Point{midV, box.right}},
               {4, Point{midV, box.left}}};
    g.hot = Rect{int16_t(box.top + h / 8), int16_t(box.left + w / 4), int16_t(box.bottom - h / 8),
                 int16_t(box.right - w / 4)};
    g.hotPoint = Point{midV, midH};
    return g;
}

// The henchmen's frames also mark their feet (align point 6, the middle of
// the bottom row, where the floor fit stands him) and their body (7, the
// centre), the points their poses step about. Their point 4 is the hand
// that holds a weapon, at the front (the right edge) like the hero's.
void AddFigurePoints(FrameGeometry& g, const Rect& box) {
    const int16_t midH = int16_t(box.left + (box.right - box.left) / 2);
    const int16_t midV = int16_t(box.top + (box.bottom - box.top) / 2);
    for (AlignPoint& align : g.align)
        if (align.index == 4)
            align.point = Point{midV, box.right};
    g.align.push_back(AlignPoint{6, Point{int16_t(box.bottom - 1), midH}});
    g.align.push_back(AlignPoint{7, Point{midV, midH}});
}

FrameGeometry HeroGeometry(const HeroFrame& frame, const Rect& box) {
    FrameGeometry g;
    g.hot = Offset(frame.geometry.hot, box);
    g.hotPoint = Offset(frame.geometry.hotPoint, box);
    for (const AlignPoint& align : frame.geometry.align)
        g.align.push_back(AlignPoint{align.index, Offset(align.point, box)});
    return g;
}

class Skyline {
public:
    Skyline(const SheetSource& sheet, std::vector<Rect> obstacles)
        : width_(sheet.width), height_(sheet.height), free_(size_t(sheet.width), kGap),
          obstacles_(std::move(obstacles)) {}

    // The highest, then leftmost, free place for a w x h frame; false when
    // none is left.
    bool Place(int w, int h, Rect& box) {
        bool found = false;
        for (int left = kGap; left + w <= width_ - kGap; ++left) {
            int top = *std::max_element(free_.begin() + left, free_.begin() + left + w);
            top = BelowObstacles(left, top, w, h);
            if (top + h > height_ - kGap || (found && top >= box.top))
                continue;
            box = Rect{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
            found = true;
        }
        // The frame's columns and kGap on either side start below it, which
        // keeps side-by-side frames apart too.
        for (int column = std::max(box.left - kGap, 0);
             found && column < std::min<int>(box.right + kGap, width_); ++column)
            free_[size_t(column)] = std::max(free_[size_t(column)], box.bottom + kGap);
        return found;
    }

private:
    // Moves a place down past every obstacle it would touch.
    int BelowObstacles(int left, int top, int w, int h) const {
        for (bool moved = true; moved;) {
            moved = false;
            const Rect box{int16_t(top), int16_t(left), int16_t(top + h), int16_t(left + w)};
            for (const Rect& obstacle : obstacles_)
                if (Overlap(box, Grow(obstacle, kGap))) {
                    top = obstacle.bottom + kGap;
                    moved = true;
                }
            if (top + h > height_)
                break;
        }
        return top;
    }

    int width_;
    int height_;
    std::vector<int> free_; // per column, the first row a frame may start on
    std::vector<Rect> obstacles_;
};

const PlacedSheet* FindPlaced(const SheetSet& set, const std::string& name) {
    for (const PlacedSheet& placed : set.placed)
        if (placed.source->name == name && placed.source->isLayout)
            return &placed;
    return nullptr;
}

bool Report(const SheetSet& set, int line, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", set.layoutsPath.c_str(), line, message.c_str());
    return false;
}

bool Borrowed(const SheetSet& set, PlacedSheet& sheet, std::vector<Rect>& obstacles) {
    for (const Borrow& borrow : sheet.source->borrows) {
        const PlacedSheet* lender = FindPlaced(set, borrow.layout);
        if (!lender || !lender->borrowed.empty() || lender->source->borrows.size())
            return Report(set, borrow.line,
                          "\"" + borrow.layout + "\" is not a layout that lends its frames");
        if (lender->source->width > sheet.source->width ||
            lender->source->height > sheet.source->height)
            return Report(set, borrow.line, "\"" + borrow.layout + "\" is larger than this sheet");
        for (const std::string& array : borrow.arrays) {
            size_t found = 0;
            for (const PlacedFrame& frame : lender->frames)
                if (frame.arrayName == array) {
                    sheet.borrowed.push_back(frame);
                    obstacles.push_back(frame.box);
                    ++found;
                }
            if (!found)
                return Report(set, borrow.line, "\"" + borrow.layout + "\" has no array " + array);
        }
    }
    return true;
}

bool PlaceSheet(const SheetSet& set, PlacedSheet& sheet) {
    std::vector<Rect> obstacles;
    for (const KeepTable& keep : sheet.source->keeps)
        obstacles.insert(obstacles.end(), keep.rects.begin(), keep.rects.end());
    if (!Borrowed(set, sheet, obstacles))
        return false;
    Skyline skyline(*sheet.source, obstacles);
    for (const SheetArray& array : sheet.source->arrays)
        for (int i = 0; i < array.count; ++i) {
            PlacedFrame frame;
            frame.arrayName = array.name;
            frame.index = i;
            frame.hero = array.hero;
            frame.arm = array.arm;
            frame.line = array.line;
            frame.figureWidth = array.width;
            frame.figureHeight = array.height;
            for (const SheetArray::Lean& lean : array.leans)
                if (lean.index == i)
                    frame.lean = lean;
            const HeroFrame* hero =
                array.hero ? &set.heroFrames.at(array.name + "[" + std::to_string(i) + "]")
                           : nullptr;
            int w = 0, h = 0;
            array.SizeOf(i, w, h);
            if (hero) {
                w = hero->width;
                h = hero->height;
            }
            if (!skyline.Place(w, h, frame.box))
                return Report(set, array.line,
                              "no room left on \"" + sheet.source->name + "\" for " + array.name +
                                  "[" + std::to_string(i) + "]");
            frame.part = hero && hero->part;
            frame.geometry = hero ? HeroGeometry(*hero, frame.box) : GenericGeometry(frame.box);
            if (!hero && sheet.source->hench)
                AddFigurePoints(frame.geometry, frame.box);
            if (array.hot)
                frame.geometry.hot = Offset(*array.hot, frame.box);
            for (const AlignPoint& own : array.align) {
                const AlignPoint placed{own.index, Offset(own.point, frame.box)};
                bool replaced = false;
                for (AlignPoint& align : frame.geometry.align)
                    if (align.index == own.index) {
                        align = placed;
                        replaced = true;
                    }
                if (!replaced)
                    frame.geometry.align.push_back(placed);
            }
            sheet.frames.push_back(frame);
        }
    return true;
}

std::string NameOf(const PlacedFrame& frame) {
    return frame.arrayName + "[" + std::to_string(frame.index) + "]";
}

// The placement as a whole: every frame inside the sheet, clear of every
// other frame, of the borrowed frames and of the kept rectangles.
bool CheckSheet(const SheetSet& set, const PlacedSheet& sheet) {
    const SheetSource& source = *sheet.source;
    for (size_t f = 0; f < sheet.frames.size(); ++f) {
        const PlacedFrame& frame = sheet.frames[f];
        const Rect& box = frame.box;
        if (box.left < 0 || box.top < 0 || box.right > source.width || box.bottom > source.height ||
            box.left >= box.right || box.top >= box.bottom)
            return Report(set, frame.line, NameOf(frame) + " leaves the sheet");
        for (size_t g = 0; g < f; ++g)
            if (Overlap(box, sheet.frames[g].box))
                return Report(set, frame.line,
                              NameOf(frame) + " overlaps " + NameOf(sheet.frames[g]));
        for (const PlacedFrame& other : sheet.borrowed)
            if (Overlap(box, other.box))
                return Report(set, frame.line,
                              NameOf(frame) + " overlaps the borrowed " + NameOf(other));
        for (const KeepTable& keep : source.keeps)
            for (size_t k = 0; k < keep.rects.size(); ++k)
                if (Overlap(box, keep.rects[k]))
                    return Report(set, frame.line,
                                  NameOf(frame) + " covers " + keep.table + "[" +
                                      std::to_string(k) + "]");
    }
    for (const PlacedFrame& other : sheet.borrowed)
        for (const KeepTable& keep : source.keeps)
            for (const Rect& r : keep.rects)
                if (Overlap(other.box, r))
                    return Report(set, source.line,
                                  "the borrowed " + NameOf(other) + " covers " + keep.table);
    return true;
}

} // namespace

bool PlaceSheetFrames(SheetSet& set) {
    set.placed.clear();
    for (const SheetSource& sheet : set.sheets)
        set.placed.push_back(PlacedSheet{&sheet, {}, {}});
    // Sheets that borrow frames come after the sheets that lend them.
    for (int pass = 0; pass < 2; ++pass)
        for (PlacedSheet& sheet : set.placed)
            if (sheet.source->borrows.empty() == (pass == 0) && !PlaceSheet(set, sheet))
                return false;
    for (const PlacedSheet& sheet : set.placed)
        if (!CheckSheet(set, sheet))
            return false;
    return CheckLeaningFrames(set);
}
