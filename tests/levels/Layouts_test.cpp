/*
 * Builds layout resources from RecordSpec values and checks how ReadLayout parses them, how
 * ApplyLayout spreads their records over the registered frame arrays, and how LoadLayout gets them
 * from files. GeneratedRecords supplies the geometry, LayoutResource turns it into bytes,
 * SixArrays holds the frames to be filled, and ExpectFilled compares a frame with its record. The
 * frame table and layoutsFOLD are global, so SixArrays and LayoutFiles set them up for one test
 * and undo that afterwards. An ErrorCapture collects the reports made while it is in scope, so
 * tests that count reports per case create a new one for each.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Frames.h"
#include "engine/levels/QN_LayoutRecords.h"
#include "engine/levels/QN_Layouts.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/levels/FramesTable.h"
#include "tests/support/Bytes.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/HomeFile.h"
#include "tests/support/Pascal.h"
#include "tests/support/TempFolder.h"

namespace {

// The index is written as given, without a range check, so that tests can also produce indexes
// such as 8 or -1.
struct AlignSpec {
    int8_t index;
    int16_t v;
    int16_t h;
};

// What one record should contain. The fields size, dim1 and dim2 reach the resource only when
// hasArray is set; otherwise they are left out altogether, not written as zero.
struct RecordSpec {
    std::string name;
    bool hasArray = false;
    int8_t size = 0;
    int8_t dim1 = 0;
    int8_t dim2 = 0;
    Rect rect = {0, 0, 0, 0};
    std::vector<AlignSpec> align;
    std::vector<Rect> hot;
    std::vector<Point> points;
};

// Takes 32 bytes whatever the text: a length byte, the text, and zeros up to 31 characters. The
// text must not be longer than 31, because the unsigned subtraction would wrap round. Bad length
// bytes are therefore patched in afterwards by the tests that need them.
Bytes& Str31Field(Bytes& out, const std::string& text) {
    out.U8(uint8_t(text.size())).Text(text).Zeros(31 - text.size());
    return out;
}

Bytes& RectField(Bytes& out, const Rect& r) {
    return out.U16(uint16_t(r.top))
        .U16(uint16_t(r.left))
        .U16(uint16_t(r.bottom))
        .U16(uint16_t(r.right));
}

// A 'layo' resource written byte by byte, independently of the reader.
std::vector<uint8_t> LayoutResource(const std::vector<RecordSpec>& records,
                                    std::optional<int> count = std::nullopt) {
    // The header is 44 bytes: version 1, name 32, a word 2, six bytes, a flag 1 and the record
    // count 2. Tests that cut or patch the bytes depend on this order.
    Bytes out;
    out.U8(1);
    Str31Field(out, "Test Layout");
    out.U16(0xFFFF).Text("abcdef").U8(0x80);
    // A given count replaces the true number of records, so a test can announce more records than
    // follow, or a negative number.
    out.U16(uint16_t(count.value_or(int(records.size()))));
    for (const RecordSpec& r : records) {
        Str31Field(out, r.name);
        out.U8(r.hasArray ? 1 : 0);
        // A record without array information is three bytes shorter here, so a reader that ignored
        // the flag would take the rectangle from the wrong place.
        if (r.hasArray)
            out.U8(uint8_t(r.size)).U8(uint8_t(r.dim1)).U8(uint8_t(r.dim2));
        RectField(out, r.rect);
        out.U8(uint8_t(r.align.size()));
        for (const AlignSpec& a : r.align)
            out.U8(uint8_t(a.index)).U16(uint16_t(a.v)).U16(uint16_t(a.h));
        out.U8(uint8_t(r.hot.size()));
        for (const Rect& h : r.hot)
            RectField(out, h);
        out.U8(uint8_t(r.points.size()));
        for (const Point& p : r.points)
            out.U16(uint16_t(p.v)).U16(uint16_t(p.h));
    }
    return out.b;
}

// Six registered arrays: intro 2, stance 2 x 5, walk 8, jump 3, duck 1, tail 4.
struct SixArrays {
    // The order of registration fixes the set numbers, intro 0 to tail 5, and with them the array
    // that follows when one is full. The table member is declared before the arrays, so it is
    // installed before the frames are constructed and removed after they are destroyed.
    SixArrays() : table(8) {
        RegisterFrameArray(intro, "introFRAME"_p);
        RegisterFrameArray(stance, "stanceFRAME"_p);
        RegisterFrameArray(walk, "walkFRAME"_p);
        RegisterFrameArray(jump, "jumpFRAME"_p);
        RegisterFrameArray(duck, "duckFRAME"_p);
        RegisterFrameArray(tail, "tailFRAME"_p);
    }

    // Every frame of every array, in registration order.
    std::vector<Frame*> All() {
        // Two-dimensional arrays come out row by row, as stance[0][0] to stance[0][4] and then
        // stance[1][0]. The two intro frames come first, so record i of GeneratedRecords belongs
        // to entry 2 + i.
        std::vector<Frame*> frames;
        for (int16_t set = 0; set < FrameSetCount(); ++set)
            for (int i = 0; i < FrameSetHead(set)->frameCount; ++i)
                frames.push_back(FrameSetHead(set) + i);
        return frames;
    }

    ScopedFrameTable table;
    Frame intro[2];
    Frame stance[2][5];
    Frame walk[8];
    Frame jump[3];
    Frame duck[1];
    Frame tail[4];
};

// Geometry that differs for every frame: frame f of array a (1-based).
RecordSpec GeneratedRecord(const std::string& name, int a, int f) {
    // For a = 2 and f = 5 the rectangle is top 20, left 100, bottom 33, right 112. Align points 1,
    // 4 and 7 are left out, and there are 5 % 3 = 2 hot rectangles and (5 + 2) % 4 = 3 hot points.
    // Other values of f and a give empty lists, so those are covered as well.
    RecordSpec r;
    r.name = name;
    r.rect = Rect{int16_t(10 * a), int16_t(20 * f), int16_t(10 * a + 8 + f), int16_t(20 * f + 12)};
    for (int k = 0; k < 8; ++k)
        if ((k + f) % 3 != 0)
            r.align.push_back(AlignSpec{int8_t(k), int16_t(100 * a + k), int16_t(-50 + f + k)});
    for (int k = 0; k < f % 3; ++k)
        r.hot.push_back(Rect{int16_t(a), int16_t(f + k), int16_t(a + 5), int16_t(f + k + 7)});
    for (int k = 0; k < (f + a) % 4; ++k)
        r.points.push_back(Point{int16_t(-a - k), int16_t(f * 3 + k)});
    return r;
}

// One array's share of the layout: frames is the number of records to write, while size, dim1 and
// dim2 go into the head's array information. For stance, 2 x 5 matches its 10 records.
struct Run {
    std::string name;
    int frames;
    int size, dim1, dim2;
};

// A layout of the arrays stance .. tail, each head carrying its array
// information, the first record named the way sheets name their frames.
std::vector<RecordSpec> GeneratedRecords() {
    const Run runs[] = {{"stanceFRAME", 10, 2, 5, 0},
                        {"walkFRAME", 8, 8, 0, 0},
                        {"jumpFRAME", 3, 3, 0, 0},
                        {"duckFRAME", 1, 1, 0, 0},
                        {"tailFRAME", 4, 4, 0, 0}};
    std::vector<RecordSpec> records;
    int a = 0;
    for (const Run& run : runs) {
        ++a;
        for (int f = 0; f < run.frames; ++f) {
            RecordSpec r = GeneratedRecord(run.name + "[" + std::to_string(f) + "]", a, f);
            // Only the first record of a run carries array information; the later ones rely on the
            // frame count it put in force.
            if (f == 0) {
                r.hasArray = true;
                r.size = int8_t(run.size);
                r.dim1 = int8_t(run.dim1);
                r.dim2 = int8_t(run.dim2);
            }
            records.push_back(r);
        }
    }
    return records;
}

bool SameRect(const Rect& a, const Rect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool SamePoint(Point a, Point b) {
    return a.v == b.v && a.h == b.h;
}

// The frame holds exactly what the record gave (align points it did not
// list undefined).
void ExpectFilled(const Frame& frame, const RecordSpec& r) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(PascalText(frame.name), r.name);
    EXPECT_TRUE(SameRect(frame.frameRect, r.rect));
    // Starts at zero because a record lists only some align points and a new frame has the others
    // at zero. The check therefore suits only frames whose align points were not set before the
    // layout was applied.
    Point align[8] = {};
    for (const AlignSpec& a : r.align)
        align[a.index] = Point{a.v, a.h};
    for (int8_t k = 0; k < 8; ++k)
        EXPECT_TRUE(SamePoint(frame.AlignPoint(k), align[k])) << "align point " << int(k);
    // The counts must agree before the loops compare entries. An ASSERT in a helper leaves only
    // the helper, so the calling test goes on with its next frame.
    ASSERT_EQ(frame.HotRectCount(), int(r.hot.size()));
    for (size_t k = 0; k < r.hot.size(); ++k)
        EXPECT_TRUE(SameRect(frame.HotRect(int8_t(k)), r.hot[k]));
    ASSERT_EQ(frame.HotPointCount(), int(r.points.size()));
    for (size_t k = 0; k < r.points.size(); ++k)
        EXPECT_TRUE(SamePoint(frame.HotPoint(int8_t(k)), r.points[k]));
}

// Untouched since construction: no name, no rectangle, one zero hot item.
bool Untouched(const Frame& frame) {
    // The single hot items tell a new frame from one filled by a record with empty lists, which
    // would have counts of 0.
    for (int8_t k = 0; k < 8; ++k)
        if (!SamePoint(frame.AlignPoint(k), Point{0, 0}))
            return false;
    return frame.name[0] == 0 && SameRect(frame.frameRect, Rect{0, 0, 0, 0}) &&
           frame.HotRectCount() == 1 && frame.HotPointCount() == 1 && !frame.pixMap;
}

// The name \"Test\" is the one that the expected alert texts quote.
OSErr Apply(const std::vector<uint8_t>& bytes, PixMapHandle sheet = nullptr) {
    return ApplyLayout(bytes.data(), bytes.size(), "Test"_p, sheet);
}

} // namespace

TEST(LayoutRecords, ReadsEveryField) {
    RecordSpec r = GeneratedRecord("walkFRAME[1]", 2, 5);
    r.hasArray = true;
    r.size = 3;
    r.dim1 = -4;
    r.dim2 = 7;
    // The second record has no array information, so it parses correctly only if the reader skips
    // the three optional bytes.
    const std::vector<uint8_t> bytes = LayoutResource({r, GeneratedRecord("x", 1, 0)});
    Layout header;
    std::vector<LayoutRecord> records;
    ASSERT_EQ(ReadLayout(bytes.data(), bytes.size(), &header, &records, nullptr), noErr);
    EXPECT_EQ(header.version, 1);
    EXPECT_EQ(PascalText(header.name), "Test Layout");
    // The word 0xFFFF and the byte 0x80 were written; they read back as -1 and -128 because these
    // header fields are signed.
    EXPECT_EQ(header.headerWord, -1);
    EXPECT_EQ(header.headerBytes[5], 'f');
    EXPECT_EQ(header.headerFlag, -128);
    EXPECT_EQ(header.numRecords, 2);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(PascalText(records[0].name), "walkFRAME[1]");
    EXPECT_EQ(records[0].arrayFlag, 1);
    EXPECT_EQ(records[0].arraySize, 3);
    EXPECT_EQ(records[0].arrayDims[0], -4);
    EXPECT_EQ(records[0].arrayDims[1], 7);
    EXPECT_TRUE(SameRect(records[0].frameRect, r.rect));
    EXPECT_EQ(records[0].align.size(), r.align.size());
    EXPECT_EQ(records[0].hotRects.size(), r.hot.size());
    EXPECT_EQ(records[0].hotPoints.size(), r.points.size());
    EXPECT_EQ(records[1].arrayFlag, 0);
}

TEST(LayoutRecords, RefusesWhatCannotBeRight) {
    RecordSpec good = GeneratedRecord("a", 1, 1);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        LayoutFault fault;
        int record;
        int value;
    };
    RecordSpec badIndex = good;
    badIndex.align = {{8, 1, 1}};
    RecordSpec negativeIndex = good;
    // The valid entry in front shows that each align entry is checked, not just the first. The
    // index is written as byte 0xFF and must be read as signed to be reported as -1.
    negativeIndex.align = {{0, 1, 1}, {-1, 1, 1}};
    RecordSpec tooMany = good;
    // One more than 127, the highest count a signed byte can hold. The count is written as byte
    // 128 and must be reported as 128, not as -128.
    tooMany.hot.assign(128, Rect{1, 1, 2, 2});
    std::vector<uint8_t> longName = LayoutResource({good, good});
    // Both resources have the same header and first record, so the length of the one-record
    // resource is the offset at which the second record starts. A length of 32 is one more than
    // the name field can hold.
    longName[LayoutResource({good}).size()] = 32; // the second record's name length byte
    std::vector<uint8_t> longHeaderName = LayoutResource({good});
    // Byte 0 is the version, so byte 1 is the length of the header name.
    longHeaderName[1] = 40;
    // The record number counts from 0, with -1 for a fault in the header. The value is the
    // offending number: a name length, an align index, an entry count or, for a short header, the
    // bytes available. The 43-byte case is one byte short of a whole header.
    const Case cases[] = {
        {"empty", {}, LayoutFault::shortHeader, -1, 0},
        {"43 bytes", std::vector<uint8_t>(43, 0), LayoutFault::shortHeader, -1, 43},
        {"header name", longHeaderName, LayoutFault::badName, -1, 40},
        {"record name", longName, LayoutFault::badName, 1, 32},
        {"align index 8", LayoutResource({good, badIndex}), LayoutFault::badAlignIndex, 1, 8},
        {"align index -1", LayoutResource({negativeIndex}), LayoutFault::badAlignIndex, 0, -1},
        {"128 hot rects", LayoutResource({tooMany}), LayoutFault::tooManyEntries, 0, 128},
        {"count past the data", LayoutResource({good}, 2), LayoutFault::shortRecord, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Layout header;
        std::vector<LayoutRecord> records;
        LayoutProblem problem;
        EXPECT_EQ(ReadLayout(c.bytes.data(), c.bytes.size(), &header, &records, &problem),
                  mapReadErr);
        EXPECT_EQ(problem.fault, c.fault);
        EXPECT_EQ(problem.record, c.record);
        EXPECT_EQ(problem.value, c.value);
    }

    // A negative count reads no records; bytes after the last record are ignored.
    std::vector<uint8_t> extra = LayoutResource({good}, -3);
    extra.push_back(0xEE);
    Layout header;
    std::vector<LayoutRecord> records;
    EXPECT_EQ(ReadLayout(extra.data(), extra.size(), &header, &records, nullptr), noErr);
    EXPECT_TRUE(records.empty());
}

TEST(Layouts, SixArrayTableFilledFrameByFrame) {
    ErrorCapture capture;
    SixArrays arrays;
    const std::vector<RecordSpec> records = GeneratedRecords();
    ASSERT_EQ(Apply(LayoutResource(records)), noErr);
    EXPECT_TRUE(capture.Reports().empty());

    const std::vector<Frame*> frames = arrays.All();
    // The layout has 10 + 8 + 3 + 1 + 4 = 26 records, and intro adds two frames that no record
    // names. Filling starts at the array named by the first record, so intro must stay as it was.
    ASSERT_EQ(frames.size(), 2 + records.size());
    EXPECT_TRUE(Untouched(arrays.intro[0]));
    EXPECT_TRUE(Untouched(arrays.intro[1]));
    for (size_t i = 0; i < records.size(); ++i)
        ExpectFilled(*frames[2 + i], records[i]);

    // Array information lands on the heads; the registered counts stay.
    EXPECT_EQ(arrays.stance[0][0].arraySize, 2);
    EXPECT_EQ(arrays.stance[0][0].arrayDims[0], 5);
    EXPECT_EQ(arrays.stance[0][0].arrayDims[1], 0);
    EXPECT_EQ(arrays.stance[0][0].frameCount, 10);
    EXPECT_EQ(arrays.walk[0].arraySize, 8);
    EXPECT_EQ(PascalText(arrays.walk[0].arrayName), "walkFRAME");
}

TEST(Layouts, FrameCountInForceComesFromTheLastArrayRecord) {
    ErrorCapture capture;
    std::vector<RecordSpec> records;
    for (int f = 0; f < 4; ++f)
        records.push_back(GeneratedRecord("jumpFRAME", 1, f));
    {
        // No array information at all: the starting array's registered
        // count, which stays in force for the next array.
        SixArrays arrays;
        // The jump array is registered with 3 frames, so records 0 to 2 fill it and record 3 goes
        // on to duck.
        ASSERT_EQ(Apply(LayoutResource(records)), noErr);
        ExpectFilled(arrays.jump[2], records[2]);
        ExpectFilled(arrays.duck[0], records[3]);
    }
    {
        // Array information changes the count for the rest of the run.
        SixArrays arrays;
        // The walk array has 8 frames, but the record says 2. Records 0 and 1 therefore go to
        // walk, and record 2 moves on to jump, leaving walk[2] alone.
        records[0].name = "walkFRAME";
        records[0].hasArray = true;
        records[0].size = 2;
        records.resize(3);
        ASSERT_EQ(Apply(LayoutResource(records)), noErr);
        ExpectFilled(arrays.walk[1], records[1]);
        ExpectFilled(arrays.jump[0], records[2]);
        EXPECT_EQ(arrays.walk[0].arraySize, 2);
        EXPECT_TRUE(Untouched(arrays.walk[2]));
    }
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(Layouts, RecordsUpdateWithoutClearing) {
    ErrorCapture capture;
    SixArrays arrays;
    // Points 1 and 5 are set beforehand and the record lists only point 3, so all three must hold
    // values afterwards. The setter takes h first, hence Point{8, 7} for 7, 8.
    arrays.duck[0].SetAlignPoint(1, 7, 8);
    arrays.duck[0].SetAlignPoint(5, 9, 10);
    const PixMapHandle keep = reinterpret_cast<PixMapHandle>(&arrays); // never dereferenced
    arrays.duck[0].pixMap = keep;
    RecordSpec only3 = GeneratedRecord("duckFRAME", 1, 0);
    only3.align = {{3, 30, 40}};
    only3.hot.clear();
    ASSERT_EQ(Apply(LayoutResource({only3})), noErr);
    EXPECT_TRUE(SamePoint(arrays.duck[0].AlignPoint(1), Point{8, 7}));
    EXPECT_TRUE(SamePoint(arrays.duck[0].AlignPoint(3), Point{30, 40}));
    EXPECT_TRUE(SamePoint(arrays.duck[0].AlignPoint(5), Point{10, 9}));
    // Hot rectangles are replaced as a whole, unlike align points: the one zero item of a new
    // frame gives way to the record's empty list.
    EXPECT_EQ(arrays.duck[0].HotRectCount(), 0);
    EXPECT_EQ(arrays.duck[0].pixMap, keep); // no sheet given

    // An empty layout fills nothing and says nothing.
    ASSERT_EQ(Apply(LayoutResource({})), noErr);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(Layouts, SheetBindsEveryFrameFilled) {
    ErrorCapture capture;
    SixArrays arrays;
    PixMapHandle sheet = nullptr;
    Rect bounds{0, 0, 16, 16};
    ASSERT_EQ(CreatePixMap(16, &sheet, &bounds, 0, 0, 0), noErr);
    std::vector<RecordSpec> records = GeneratedRecords();
    records.resize(11); // stance and the head of walk
    ASSERT_EQ(Apply(LayoutResource(records), sheet), noErr);
    EXPECT_EQ(arrays.stance[1][4].pixMap, sheet);
    EXPECT_EQ(arrays.stance[1][4].alphaMap, nullptr);
    EXPECT_EQ(arrays.walk[0].pixMap, sheet);
    // This frame belongs to the same array as the head just bound, but no record reached it, so it
    // gets no sheet.
    EXPECT_EQ(arrays.walk[1].pixMap, nullptr);
    DestroyPixMap(&sheet);
}

TEST(Layouts, RefusedLayoutsFillNothing) {
    SixArrays arrays;
    const std::vector<RecordSpec> good = GeneratedRecords();
    std::vector<RecordSpec> badAlign = good;
    // Twelve good records come before the bad one, so untouched frames show that nothing is
    // written until the whole layout has been accepted. Index 12 is reported as record 13, since
    // the alerts count from 1.
    badAlign[12].align.push_back(AlignSpec{9, 1, 1});
    // The duck array takes one record and tail four. The sixth has nowhere to go, because tail is
    // the last array registered.
    std::vector<RecordSpec> pastLast(good.end() - 5, good.end()); // duck and tail
    pastLast.push_back(GeneratedRecord("extra", 9, 9));
    // The first 18 records belong to stance and walk, so this slice starts at the head of jump.
    // With the size raised to 4, the fourth record, meant for duck, counts as a fourth jump frame.
    std::vector<RecordSpec> pastFrames(good.begin() + 18, good.begin() + 22); // jump x 3, duck
    pastFrames[0].size = 4; // the jump array holds only 3
    std::vector<RecordSpec> unknown = good;
    unknown[0].name = "ghostFRAME[0]";
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        OSErr err;
        const char* text;
        const char* info;
    };
    const Case cases[] = {
        {"align index 9", LayoutResource(badAlign), kLayoutDamagedErr,
         "The layout resource \"Test\" is damaged.",
         "Record 13 names align point 9; align points are numbered 0 to 7."},
        {"past the last array", LayoutResource(pastLast), kLayoutDamagedErr,
         "The layout resource \"Test\" is damaged.",
         "Record 6 lies past the last registered frame array."},
        {"past an array's frames", LayoutResource(pastFrames), kLayoutDamagedErr,
         "The layout resource \"Test\" is damaged.",
         "Record 4 lies past the 3 frames of the array \"jumpFRAME\"."},
        {"unknown start", LayoutResource(unknown), kLayoutStartErr,
         "LoadLayout() failed.  The starting frame could not be located in frameARRAY.",
         "ghostFRAME[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ErrorCapture capture;
        EXPECT_EQ(Apply(c.bytes), c.err);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_TRUE(capture.Reports()[0].alert);
        EXPECT_FALSE(capture.Reports()[0].fatal);
        EXPECT_EQ(capture.Reports()[0].text, c.text);
        EXPECT_EQ(capture.Reports()[0].context, c.info);
        // All cases share the same arrays, so a frame filled by one case would spoil the checks of
        // those after it; ASSERT ends the test at that point.
        for (Frame* frame : arrays.All())
            ASSERT_TRUE(Untouched(*frame));
    }
}

TEST(Layouts, EveryTruncationIsRefused) {
    SixArrays arrays;
    const std::vector<uint8_t> bytes = LayoutResource(GeneratedRecords());
    // Tries each length from 0 to one byte short of the whole, so the cut falls once inside or
    // between all fields. Even when whole records remain, the count in the header still asks for
    // 26, and the layout is refused with a single alert.
    for (size_t size = 0; size < bytes.size(); ++size) {
        ErrorCapture capture;
        ASSERT_EQ(ApplyLayout(bytes.data(), size, "Test"_p, nullptr), kLayoutDamagedErr) << size;
        ASSERT_EQ(capture.Reports().size(), 1u);
    }
    for (Frame* frame : arrays.All())
        ASSERT_TRUE(Untouched(*frame));
}

// Layout files in a folder of their own, read through LoadLayout.
class LayoutFiles : public ::testing::Test {
protected:
    LayoutFiles() : folder("layouts") {}

    // LoadLayout looks in the folder held by the global layoutsFOLD, so it is pointed at the
    // temporary folder before each test. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        layoutsFOLD = FileClass();
        ASSERT_EQ(FSSpecFromPath(folder.Path(), &layoutsFOLD.spec), noErr);
    }
    // Clears the global again so that later tests do not look for layouts in this test's folder.
    void TearDown() override { layoutsFOLD = FileClass(); }

    // The file name and the resource name are given separately because the tests need them to
    // differ, as with \"Walker.plist\" holding \"Walker\". The file is closed again before
    // returning, so the open-file counts taken afterwards do not include it.
    void Write(const std::string& fileName, const std::string& resourceName,
               const std::vector<uint8_t>& data) {
        const std::string path = folder.Path() + "/" + fileName;
        ASSERT_EQ(ResCreateFile(path, FourCC("LAYO"), FourCC("QNLA")), noErr);
        ResFileRef ref = -1;
        ASSERT_EQ(ResOpenFile(path, false, &ref), noErr);
        Str255 name;
        // A Pascal string: the length byte first, then the characters, with no terminator.
        name[0] = uint8_t(resourceName.size());
        std::copy(resourceName.begin(), resourceName.end(), name + 1);
        ASSERT_EQ(ResAdd(kLayoutType, 128, name, data.data(), data.size(), nullptr), noErr);
        ASSERT_EQ(ResCloseFile(ref), noErr);
    }

    TempFolder folder;
    SixArrays arrays;
};

TEST_F(LayoutFiles, PlainAndPlistNamesLoadAlike) {
    ErrorCapture capture;
    const std::vector<RecordSpec> records = GeneratedRecords();
    // Split after the ten stance records, so that the second file begins with the head of walk.
    // Each file finds its own starting array from the name of its first record.
    Write("Hero", "Hero", LayoutResource({records.begin(), records.begin() + 10}));
    Write("Walker.plist", "Walker", LayoutResource({records.begin() + 10, records.end()}));
    FileClass* const before = GetCurFile();
    const int16_t depth = FileStackSize();
    const int32_t open = OpenFileCount();

    EXPECT_EQ(LoadLayout("Hero"_p, nullptr), noErr);
    EXPECT_EQ(LoadLayout("Walker"_p, nullptr), noErr);
    EXPECT_TRUE(capture.Reports().empty());
    const std::vector<Frame*> frames = arrays.All();
    for (size_t i = 0; i < records.size(); ++i)
        ExpectFilled(*frames[2 + i], records[i]);
    // Loading must leave the current file, the file stack and the number of open files as they
    // were.
    EXPECT_EQ(GetCurFile(), before);
    EXPECT_EQ(FileStackSize(), depth);
    EXPECT_EQ(OpenFileCount(), open);
}

TEST_F(LayoutFiles, MissingFileOrResourceIsAnAlert) {
    // The file is there but its resource has another name, which separates a missing resource from
    // a missing file. Its records are good, so a loader that took whatever resource it found would
    // fill frames and fail the check at the end.
    Write("Other", "Not Other", LayoutResource(GeneratedRecords()));
    FileClass* const before = GetCurFile();
    const int16_t depth = FileStackSize();
    const int32_t open = OpenFileCount();
    {
        ErrorCapture capture;
        EXPECT_NE(LoadLayout("Ghost"_p, nullptr), noErr);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "The layout file \"Ghost\" could not be found.");
        EXPECT_EQ(capture.Reports()[0].button, "OK");
        EXPECT_FALSE(capture.Reports()[0].fatal);
    }
    {
        ErrorCapture capture;
        EXPECT_NE(LoadLayout("Other"_p, nullptr), noErr);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "The layout resource \"Other\" could not be loaded.");
        EXPECT_FALSE(capture.Reports()[0].fatal);
    }
    {
        // A ':' is a character of the name, never a way into another file.
        ErrorCapture capture;
        EXPECT_NE(LoadLayout(":Other"_p, nullptr), noErr);
        ASSERT_EQ(capture.Reports().size(), 1u);
        EXPECT_EQ(capture.Reports()[0].text, "The layout file \":Other\" could not be found.");
    }
    for (Frame* frame : arrays.All())
        EXPECT_TRUE(Untouched(*frame));
    // The failed loads must also restore the file state, including the one that found its file but
    // not the resource.
    EXPECT_EQ(GetCurFile(), before);
    EXPECT_EQ(FileStackSize(), depth);
    EXPECT_EQ(OpenFileCount(), open);
}

TEST(Layouts, ReadActionEnumsOnlyShowsItsLookUp) {
    // Without a home file the look-up fails in a known way, whatever ran before. The alert then
    // shows only the error number as text.
    ForgetHomeFile();
    ErrorCapture capture;
    ReadActionEnums();
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_TRUE(capture.Reports()[0].alert);
    EXPECT_EQ(capture.Reports()[0].button, "OK");
    EXPECT_EQ(capture.Reports()[0].text, std::to_string(dirNFErr)); // no home folder here
}
