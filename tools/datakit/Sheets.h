// The sprite sheets and layouts of the sample data set: their sources
// (data/layouts/layouts.txt, frame-sets.txt, hero-frames.txt), where the kit
// places each frame, and the pictures it draws of them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/QN_MacTypes.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/SheetCanvas.h"

// One array of the game's registration list.
struct RegisteredArray {
    std::string name;
    int count = 0;
    int rows = 0; // 0: one-dimensional
    int columns = 0;
};

struct AlignPoint {
    int8_t index;
    Point point;
};

// A frame's geometry: its rectangles and points in sheet coordinates once
// placed, in the frame's own coordinates in the hero table.
struct FrameGeometry {
    Rect hot{};
    Point hotPoint{};
    std::vector<AlignPoint> align;
};

// A frame of hero-frames.txt.
struct HeroFrame {
    int width = 0;
    int height = 0;
    FrameGeometry geometry;
    // A part (arm, legs, the rock) joins the body at point 0 and has no feet.
    bool part = false;
};

struct SheetArray {
    std::string name;
    int count = 0;
    int width = 0; // 0 for the hero's arrays: the sizes come from the hero table
    int height = 0;
    int rows = 0;
    int columns = 0;
    bool hero = false;
    int line = 0;
    // Frames of their own size (I=WxH): index, width, height.
    struct Size {
        int index, width, height;
    };
    std::vector<Size> sizes;
    // Align points every frame of the array takes in place of (or beside)
    // the usual ones (N:V,H, in the frame's own coordinates).
    std::vector<AlignPoint> align;
    // The hot rectangle 0 every frame of the array takes in place of the
    // usual inset body (hot=T,L,B,R, in the frame's own coordinates).
    std::optional<Rect> hot;
    // Frames whose figure leans from upright about its align point 0
    // (lean=I:DEG[:FROM]): DEG degrees toward the front (the right edge),
    // negative toward the back; FROM, where given, is the lean it swings
    // from, whose path the figure's head leaves a trail along.
    struct Lean {
        int index = 0;
        int degrees = 0;
        std::optional<int> from;
    };
    std::vector<Lean> leans;
    // The hero's figures raise an arm from the shoulder to the weapon hand
    // (align point 4): the arrays of his attacks.
    bool arm = false;
    // The size of frame i: its own, else the array's.
    void SizeOf(int i, int& w, int& h) const {
        w = width;
        h = height;
        for (const Size& s : sizes)
            if (s.index == i) {
                w = s.width;
                h = s.height;
            }
    }
};

struct KeepTable {
    std::string table;
    std::string shape;
    std::vector<Rect> rects;
    // One word per rectangle, or none: what a label or well shows.
    std::vector<std::string> labels;
    int line = 0;
};

struct Borrow {
    std::string layout;
    std::vector<std::string> arrays;
    int line = 0;
};

struct SheetSource {
    std::string name;
    int width = 0;
    int height = 0;
    bool isLayout = false;
    bool alpha = false;
    bool overlay = false;
    bool hero = false;
    bool hench = false;
    bool panel = false;
    // A panel in a light colour, for pictures the game writes black on.
    bool light = false;
    std::vector<SheetArray> arrays;
    std::vector<KeepTable> keeps;
    std::vector<Borrow> borrows;
    int line = 0;
};

// The hero's clothing colours as 0x00RRGGBB, each channel the 5-bit level
// widened to 8 bits the way the 16-bit sheets narrow it back.
struct HeroColours {
    uint32_t shirt = 0;
    uint32_t pants = 0;
    uint32_t boots = 0;
    uint32_t hair = 0;
};

struct PlacedFrame {
    std::string arrayName;
    int index = 0;
    Rect box{};
    FrameGeometry geometry;
    bool hero = false;
    bool part = false;
    bool arm = false;
    // The figure's size upright (its array's; a frame of its own size may
    // be larger, to hold it leaning) and its lean.
    int figureWidth = 0;
    int figureHeight = 0;
    SheetArray::Lean lean;
    int line = 0; // the array's line in the sources
};

struct PlacedSheet {
    const SheetSource* source = nullptr;
    std::vector<PlacedFrame> frames;
    std::vector<PlacedFrame> borrowed; // drawn here, recorded by their own layout
};

// A picture the handbook borrows from the sheets: frame `index` of an
// array, or rectangle `index` of a kept table ("NAME[I]" in the source).
struct SheetPictureRef {
    std::string name;
    int index = 0;
};

// One entry of a handbook page, in the order drawn from the page's top:
// "title", "text" (a paragraph), "key" (a key and what it does), "item" (a
// picture, its name and what it does), "row" (pictures side by side, each
// with a label) or "gap" (space, in pixels).
struct HandbookEntry {
    std::string kind;
    std::string text; // the title, the paragraph, the key's name, the item's name
    std::string more; // what the key or the item does
    std::vector<SheetPictureRef> pictures;
    std::vector<std::string> labels; // a row's, one per picture
    int gap = 0;
    int line = 0;
};

struct HandbookPage {
    int number = 0;
    std::vector<HandbookEntry> entries;
    int line = 0;
};

struct SheetSet {
    std::string layoutsPath;
    std::string handbookPath;
    std::vector<HandbookPage> handbook; // by page number, every picture page
    // The sheets drawn for the pictures the handbook borrows, by name.
    mutable std::map<std::string, std::shared_ptr<SheetCanvas>> borrowedSheets;
    std::vector<RegisteredArray> registration;
    std::map<std::string, HeroFrame> heroFrames; // by "NAME[I]"
    HeroColours colours;
    std::vector<SheetSource> sheets;
    std::vector<PlacedSheet> placed; // one per sheet, in the same order
};

// Reads the three sources of kit.sources + "/layouts" and checks them: the
// layouts against the registration list, the hero's frames and colours.
// False after "path:line: message" on stderr.
bool ReadSheetSources(const KitContext& kit, SheetSet& set);

// Places every frame of every sheet, clear of the kept rectangles and the
// borrowed frames, and checks the result. False after a report.
bool PlaceSheetFrames(SheetSet& set);
// Checks the leaning frames once placed: only the hand weapons and the
// morning star lean, and a hand weapon's frame holds it whole at its lean.
// False after "path:line: message".
bool CheckLeaningFrames(const SheetSet& set);

// The sheet's picture and its companions.
SheetCanvas DrawSheet(const SheetSet& set, const PlacedSheet& sheet);
SheetCanvas DrawSheetAlpha(const SheetCanvas& sheet); // grey levels 0 and 32
SheetCanvas DrawSheetOverlay(const PlacedSheet& sheet);
// The main screen's scene pictures by name; false for any other name.
bool DrawScenePicture(SheetCanvas& canvas, const std::string& name);
// Reads the handbook's pages (handbook.txt beside the layouts) and checks
// them against the sheets: one source per "Page N" picture, every picture
// named there registered, every page's content inside the page. False
// after "path:line: message".
bool ReadHandbookSource(const std::string& path, SheetSet& set);
// The handbook's cover, open book and picture pages ("Page N"); false for
// any other name.
bool DrawHandbookPicture(SheetCanvas& canvas, const SheetSet& set, const std::string& name);
// Where a picture borrowed by the handbook lies: its sheet and rectangle;
// false when no sheet holds it.
bool FindSheetPicture(const SheetSet& set, const SheetPictureRef& ref, const PlacedSheet** sheet,
                      Rect* box);

// Hue in degrees (0-359) and saturation (0-65535) of a 5-bit colour, as the
// game's hue tables compute them.
void HueOf(int red, int green, int blue, int* degrees, int* saturation);

// The contact sheets of `datakit --preview`: one PNG per sheet in `folder`.
bool WritePreviews(const SheetSet& set, const std::string& folder);

// Align-point colours of the previews, one per index 0-7.
extern const uint32_t kAlignColours[8];
