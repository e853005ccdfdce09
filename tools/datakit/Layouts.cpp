// The sheets and layouts: every sheet drawn into "GH3 Graphics" as a 'PICT'
// of its name (with its alpha and overlay companions), and one layout file
// per layout in the "Layouts" folder holding its 'layo' resource.

#include <algorithm>
#include <cstdio>

#include "engine/platform/QN_MacRoman.h"
#include "tools/datakit/Sheets.h"

namespace {

// Turns the sheet sources into placed frames, then writes them out in two forms: drawn pictures,
// and byte records that describe the frames. BuildLayouts and BuildPreviews both read the sources
// and place the frames in one SheetSet first, since drawing and encoding work from the placed
// result. Pictures gather in a vector on the way and reach the graphics file in one call at the
// end, while layout files are written sheet by sheet. The first failure stops the run.
constexpr OSType kLayoutFileType = FourCC("layo");
constexpr int16_t kResourceId = 128;
// BuildLevelsFile gives its sky pictures IDs from 1100 in the same graphics file, so IDs counted
// up from 128 have room for 972 pictures before the two ranges meet.
constexpr int16_t kFirstPictureId = 128;

void PutRect(std::vector<uint8_t>& out, const Rect& r) {
    PutU16(out, uint16_t(r.top));
    PutU16(out, uint16_t(r.left));
    PutU16(out, uint16_t(r.bottom));
    PutU16(out, uint16_t(r.right));
}

void PutPoint(std::vector<uint8_t>& out, Point p) {
    PutU16(out, uint16_t(p.v));
    PutU16(out, uint16_t(p.h));
}

// A Str31 field: the length byte, the characters, zeros to 32 bytes.
void PutStr31(std::vector<uint8_t>& out, const std::string& macRoman) {
    // Longer names are cut to 31 bytes, so the field is 32 bytes for any input: "abc" gives 3, the
    // three characters and 28 zeros.
    const size_t n = std::min<size_t>(macRoman.size(), 31);
    out.push_back(uint8_t(n));
    out.insert(out.end(), macRoman.begin(), macRoman.begin() + long(n));
    out.insert(out.end(), 31 - n, 0);
}

// The sheet must hold an array of this name. The result refers into the sheet's own list and is
// valid only as long as that is.
const SheetArray& ArrayOf(const SheetSource& sheet, const std::string& name) {
    return *std::find_if(sheet.arrays.begin(), sheet.arrays.end(),
                         [&](const SheetArray& a) { return a.name == name; });
}

// The 'layo' resource: a 44-byte header, then one record per frame.
std::vector<uint8_t> EncodeLayout(const PlacedSheet& sheet) {
    std::vector<uint8_t> out;
    out.push_back(1); // version
    PutStr31(out, Utf8ToMacRoman(sheet.source->name));
    // These nine zeros must stay: after 1 version byte and 32 name bytes they put the frame count
    // at offset 42.
    out.insert(out.end(), 2 + 6 + 1, 0); // the header fields nobody reads
    PutU16(out, uint16_t(sheet.frames.size()));
    for (const PlacedFrame& frame : sheet.frames) {
        PutStr31(out, frame.arrayName + "[" + std::to_string(frame.index) + "]");
        // Only an array's first frame carries its grid, behind a flag byte of 1. With n align
        // points its record takes 59 + 5n bytes, the others 56 + 5n.
        if (frame.index == 0) {
            const SheetArray& array = ArrayOf(*sheet.source, frame.arrayName);
            out.push_back(1);
            // An array without rows stores its frame count here: 2 rows of 5 give 5, 2, while 7
            // loose frames give 7, 0.
            out.push_back(uint8_t(array.rows ? array.columns : array.count));
            out.push_back(uint8_t(array.rows));
            out.push_back(0);
        } else {
            out.push_back(0);
        }
        PutRect(out, frame.box);
        out.push_back(uint8_t(frame.geometry.align.size()));
        for (const AlignPoint& align : frame.geometry.align) {
            out.push_back(uint8_t(align.index));
            PutPoint(out, align.point);
        }
        out.push_back(1);
        PutRect(out, frame.geometry.hot);
        out.push_back(1);
        PutPoint(out, frame.geometry.hotPoint);
    }
    return out;
}

bool WriteLayoutFile(const std::string& folder, const PlacedSheet& sheet) {
    const std::string& name = sheet.source->name;
    KitResourceFile file(folder + "/" + name, kLayoutFileType, kGameCreator);
    return file.ok() && file.Add(kLayoutFileType, kResourceId, name, EncodeLayout(sheet)) &&
           file.Close();
}

bool AddPicture(std::vector<NamedResource>& pictures, const std::string& name,
                const SheetCanvas& canvas, bool grey = false) {
    NamedResource picture{name, {}};
    // The picture joins the list only once encoded, so a failure adds no empty entry.
    if (!CanvasToPNG(canvas, name, picture.data, grey))
        return false;
    pictures.push_back(std::move(picture));
    return true;
}

bool SheetPictures(const SheetSet& set, const PlacedSheet& sheet,
                   std::vector<NamedResource>& pictures) {
    const std::string& name = sheet.source->name;
    const SheetCanvas canvas = DrawSheet(set, sheet);
    return AddPicture(pictures, name, canvas) &&
           (!sheet.source->alpha ||
            AddPicture(pictures, name + " (alpha)", DrawSheetAlpha(canvas), true)) &&
           (!sheet.source->overlay ||
            AddPicture(pictures, name + " (overlay)", DrawSheetOverlay(sheet)));
}

} // namespace

bool BuildLayouts(const KitContext& kit) {
    SheetSet set;
    if (!ReadSheetSources(kit, set) || !PlaceSheetFrames(set))
        return false;
    const std::string folder = kit.out + "/Layouts";
    if (!MakeKitFolder(folder))
        return false;
    std::vector<NamedResource> pictures;
    for (const PlacedSheet& sheet : set.placed) {
        if (sheet.source->isLayout && !WriteLayoutFile(folder, sheet))
            return false;
        if (!SheetPictures(set, sheet, pictures))
            return false;
    }
    // Reached only when every sheet succeeded; after an earlier failure no sheet picture is added,
    // though layout files already written stay.
    return kit.graphics->AddResources(FourCC("PICT"), kFirstPictureId, pictures);
}

bool BuildPreviews(const std::string& sources, const std::string& folder) {
    SheetSet set;
    if (!ReadSheetSources(KitContext{sources, folder}, set) || !PlaceSheetFrames(set))
        return false;
    if (!MakeKitFolder(folder))
        return false;
    return WritePreviews(set, folder);
}
