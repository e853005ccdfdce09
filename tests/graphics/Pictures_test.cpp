/*
 * Draws small pictures into pixel maps and checks the returned rectangles, the pixels and the
 * error reports. Pictures reach the map as a handle, as a named resource in the current file or as
 * a file in homeFOLD; some tests call DrawPicture on an off-screen world of their own. The
 * fixture's map starts white, so counting non-white pixels shows what a call drew. The placement
 * calls also work through globals: the lookup and file forms take options from dataPARAMS and
 * reset them, so a test sets an option again before each call that needs it.
 */
#include "engine/graphics/QN_Pictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/QN_Files.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_KeptPictures.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_ResourceStore.h"
#include "tests/support/ErrorCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using Pixels = std::vector<uint8_t>;

constexpr OSType kPICT = FourCC("PICT");
// A 16-bit pixel has five bits a channel: red 0x7C00, green 0x03E0 and blue 0x001F, which together
// make 0x7FFF.
constexpr uint32_t kWhite16 = 0x7FFF;

// A w x h picture: red, green, blue and white, repeated by rows.
Pixels Colours(uint32_t w, uint32_t h) {
    // The cycle runs on from row to row, so 2 x 2 gives red, green over blue, white, while at a
    // width of 4 or 100 each row starts with red.
    static const uint8_t kCycle[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    Pixels rgb;
    for (uint32_t i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(), kCycle[i % 4], kCycle[i % 4] + 3);
    Pixels png;
    EXPECT_EQ(EncodePNG(rgb.data(), w, h, 3, &png), noErr);
    return png;
}

// A rectangle as the expectations compare and print it.
struct Box {
    Box(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    // Must stay implicit: EXPECT_EQ compares Rect results directly with a Box, and this conversion
    // is what lets operator== accept them.
    Box(const Rect& r) : Box(r.left, r.top, r.right, r.bottom) {}
    bool operator==(const Box&) const = default;
    int left, top, right, bottom;
};

// GoogleTest finds this through Box's namespace and prints a failure as (l0 t0 r100 b40) instead
// of raw bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(l" << b.left << " t" << b.top << " r" << b.right << " b" << b.bottom << ")";
}

// Rect from left, top, right, bottom, the order the placements speak in.
Rect LTRB(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    // Rect stores top before left and bottom before right, so the arguments cross over: LTRB(5, 6,
    // 55, 26) becomes {6, 5, 26, 55}.
    return Rect{top, left, bottom, right};
}

// A 640 x 480 game window and a registered 16-bit pixel map of its size,
// white; a resource file in a temporary folder is the current file.
class PicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temp.Path().empty());
        savedMainRect = mainRECT;
        mainRECT = LTRB(0, 0, 640, 480);
        // CreatePixMap takes a pointer it could write through, so it gets a copy and the global
        // stays as set.
        Rect bounds = mainRECT;
        ASSERT_EQ(CreatePixMap(16, &map, &bounds, 0, 1, 1), noErr);
        const std::string path = temp.Path() + "/Graphics";
        ASSERT_EQ(ResCreateFile(path, FourCC("DATA"), FourCC("GH3E")), noErr);
        ASSERT_EQ(FSSpecFromPath(path, &file.spec), noErr);
        ASSERT_EQ(OpenFile(&file, 0, 1, 0), noErr);
        // Resources are added to and looked up in the current file, so the tests depend on
        // OpenFile having made this one current.
        ASSERT_EQ(GetCurFile(), &file);
        dataPARAMS.Reset();
    }
    void TearDown() override {
        // Turning keeping off also drops what was kept, so no decoded picture passes from one test
        // to the next.
        KeepDecodedPictures(false);
        DisposePicture(picture);
        DestroyPixMap(&map);
        if (file.isOpen)
            CloseFile(&file);
        // file is a member and dies with the fixture, so the global must not go on pointing to it.
        curFile = &homeFILE;
        dataPARAMS.Reset();
        mainRECT = savedMainRect;
    }

    // Adds the bytes to the current file under a fresh ID, without looking at them, so damaged
    // pictures can be stored too. A failed ASSERT_EQ leaves this helper but not the test that
    // called it.
    void AddPicture(const char* name, const Pixels& bytes) {
        Str255 pname;
        CToPStr(name, pname);
        ASSERT_EQ(ResAdd(kPICT, NextID(kPICT), pname, bytes.data(), bytes.size(), nullptr), noErr);
    }

    uint32_t At(int h, int v) { return GetPixelValue(*map, h, v); }

    // Pixels of the map that are not white.
    int Drawn() {
        // White pixels of a picture do not count: a 2 x 2 picture from Colours() adds 3, not 4.
        int count = 0;
        for (int v = 0; v < 480; ++v)
            for (int h = 0; h < 640; ++h)
                count += At(h, v) != kWhite16;
        return count;
    }

    TempFolder temp{"qn-pictures"};
    Rect savedMainRect = {};
    PixMapHandle map = nullptr;
    FileClass file;
    Picture** picture = nullptr;
};

TEST_F(PicturesTest, TargetRectanglesOfTheHandleForms) {
    const Pixels png = Colours(100, 40);
    picture = NewPicture(png.data(), png.size());
    const Box frame100x40(0, 0, 100, 40);

    Rect placed = {};
    // With the centre flag at 1 the position is an offset from the centred place: (640 - 100) / 2
    // = 270 and (480 - 40) / 2 = 220. The next call's 10 and -20 move that to 280 and 200; with
    // the flag at 0 the position is the top left corner itself.
    EXPECT_EQ(PlacePicHandle_Point(picture, map, 0, 0, 1, nullptr, &placed),
              Box(270, 220, 370, 260));
    EXPECT_EQ(placed, Box(270, 220, 370, 260));
    EXPECT_EQ(rectW, 100);
    EXPECT_EQ(rectH, 40);
    EXPECT_EQ(PlacePicHandle_Point(picture, map, 10, -20, 1, nullptr, nullptr),
              Box(280, 200, 380, 240));
    EXPECT_EQ(PlacePicHandle_Point(picture, map, 7, 9, 0, nullptr, nullptr), Box(7, 9, 107, 49));

    Rect area = LTRB(0, 0, 640, 480);
    Rect frame = {};
    // Centred across and resting on the bottom edge: the top is 480 - 40 = 440. The area passed in
    // is overwritten with the result, so it has to be set again before its next use.
    EXPECT_EQ(PlacePicHandle_Base(picture, map, &area, nullptr, &frame), Box(270, 440, 370, 480));
    EXPECT_EQ(area, Box(270, 440, 370, 480));
    EXPECT_EQ(frame, frame100x40);

    frame = {};
    // The picture is squeezed into 50 x 20, but frame still reports its own size of 100 x 40.
    EXPECT_EQ(PlacePicHandle_Coord(picture, map, 5, 6, 55, 26, nullptr, &frame), Box(5, 6, 55, 26));
    EXPECT_EQ(frame, frame100x40);
    area = LTRB(0, 0, 640, 480);
    EXPECT_EQ(PlacePicHandle_Rect(picture, map, &area, nullptr, nullptr), Box(0, 0, 640, 480));

    // A null or damaged picture draws nothing and leaves the outs alone.
    Picture** junk = NewPicture(png.data(), 30);
    // The first 30 bytes of a PNG end inside the header chunk's checksum, so junk is a valid
    // handle with no pixel data behind it.
    for (Picture** none : {static_cast<Picture**>(nullptr), junk}) {
        placed = LTRB(1, 1, 1, 1);
        // With nothing to draw, the point form returns an empty rectangle, while the other two
        // return the area they were given.
        EXPECT_EQ(PlacePicHandle_Point(none, map, 3, 4, 0, nullptr, &placed), Box(0, 0, 0, 0));
        EXPECT_EQ(placed, Box(1, 1, 1, 1));
        area = LTRB(0, 0, 640, 480);
        EXPECT_EQ(PlacePicHandle_Base(none, map, &area, nullptr, nullptr), Box(0, 0, 640, 480));
        EXPECT_EQ(PlacePicHandle_Coord(none, map, 1, 2, 3, 4, nullptr, nullptr), Box(1, 2, 3, 4));
    }
    DisposePicture(junk);
}

TEST_F(PicturesTest, PixelsLandAtTheirPlaceAndScale) {
    const Pixels png = Colours(2, 2); // red green / blue white
    picture = NewPicture(png.data(), png.size());
    PlacePicHandle_Point(picture, map, 10, 5, 0, nullptr, nullptr);
    EXPECT_EQ(At(10, 5), 0x7C00u);
    EXPECT_EQ(At(11, 5), 0x03E0u);
    EXPECT_EQ(At(10, 6), 0x001Fu);
    EXPECT_EQ(At(11, 6), kWhite16);
    EXPECT_EQ(Drawn(), 3);

    // Doubled into (100, 100)-(104, 104); clipped at the map's edge.
    PlacePicHandle_Coord(picture, map, 100, 100, 104, 104, nullptr, nullptr);
    // Each source pixel covers a 2 x 2 block: columns 100 and 101 come from source column 0,
    // columns 102 and 103 from column 1.
    EXPECT_EQ(At(100, 100), 0x7C00u);
    EXPECT_EQ(At(101, 101), 0x7C00u);
    EXPECT_EQ(At(102, 101), 0x03E0u);
    EXPECT_EQ(At(101, 102), 0x001Fu);
    EXPECT_EQ(At(103, 103), kWhite16);
    PlacePicHandle_Point(picture, map, 639, 479, 0, nullptr, nullptr);
    EXPECT_EQ(At(639, 479), 0x7C00u);
    // 3 from the first drawing, 12 from three coloured blocks of four pixels, and 1 for the red
    // corner, the one pixel of the last drawing that falls inside the map.
    EXPECT_EQ(Drawn(), 3 + 12 + 1);
}

// Grey, colour and transparent pictures drawn into direct maps, at their
// size and scaled, against a reference: each pixel the map's value of its
// source pixel's colour (8 bits a channel widened to 16, a transparent one
// blended over white first).
TEST_F(PicturesTest, DirectMapsTakeEachPixelsColour) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(1216);
    for (uint8_t channels : {1, 3, 4})
        for (int depth : {16, 32})
            for (bool scaled : {false, true}) {
                SCOPED_TRACE(testing::Message() << int(channels) << " channels into " << depth
                                                << " bits" << (scaled ? ", scaled" : ""));
                const uint32_t w = 37, h = 5;
                Pixels source(w * h * channels);
                for (uint8_t& byte : source)
                    byte = uint8_t(random());
                Pixels png;
                ASSERT_EQ(EncodePNG(source.data(), w, h, channels, &png), noErr);
                Picture** drawn = NewPicture(png.data(), png.size());
                // Large enough for the biggest target, which ends at 3 + 77 = 80 across and 1 + 9
                // = 10 down.
                Rect bounds = LTRB(0, 0, 90, 12);
                GWorldPtr world = nullptr;
                ASSERT_EQ(NewGWorld(&world, int16_t(depth), &bounds, nullptr, nullptr, 0), noErr);
                CGrafPtr savedPort = nullptr;
                GDHandle savedDevice = nullptr;
                GetGWorld(&savedPort, &savedDevice);
                SetGWorld(world, nullptr);
                // Scaled, 37 x 5 becomes 77 x 9. Neither is a whole multiple, so source pixels
                // cover uneven numbers of target pixels.
                const int16_t tw = int16_t(scaled ? 2 * w + 3 : w), th = int16_t(scaled ? 9 : h);
                const Rect target = LTRB(3, 1, int16_t(3 + tw), int16_t(1 + th));
                EXPECT_EQ(DrawPicture(drawn, &target), noErr);
                // The port goes back before the comparisons, because a failed ASSERT_EQ leaves the
                // test at once and would otherwise leave this world current.
                SetGWorld(savedPort, savedDevice);
                const PixMap* pixels = *GetGWorldPixMap(world);
                for (int y = 0; y < th; ++y)
                    for (int x = 0; x < tw; ++x) {
                        // Integer division picks the source pixel. With 37 columns spread over 77,
                        // x = 2 gives 74 / 77 = 0, x = 3 gives 111 / 77 = 1, and the last, x = 76,
                        // gives 36. Unscaled, x maps to itself.
                        const uint8_t* p =
                            source.data() + ((y * h / th) * w + x * w / tw) * channels;
                        uint32_t c[3] = {p[0], p[0], p[0]};
                        if (channels >= 3)
                            c[1] = p[1], c[2] = p[2];
                        // Adding 127 rounds the division to the nearest value: black at alpha 128
                        // becomes (255 * 127 + 127) / 255 = 127. Alpha 0 gives 255, and alpha 255
                        // leaves the value as it was.
                        if (channels == 4)
                            for (uint32_t& v : c)
                                v = (v * p[3] + 255 * (255 - p[3]) + 127) / 255;
                        // Multiplying by 257 spreads 8 bits over the full 16: 0 stays 0 and 255
                        // becomes 65535.
                        const RGBColor colour{uint16_t(c[0] * 257), uint16_t(c[1] * 257),
                                              uint16_t(c[2] * 257)};
                        ASSERT_EQ(GetPixelValue(pixels, 3 + x, 1 + y), ColorToPixel(pixels, colour))
                            << "at " << x << ", " << y;
                    }
                DisposeGWorld(world);
                DisposePicture(drawn);
            }
}

// While keeping is on, a picture is decoded once and drawn again from what
// was kept; a picture whose bytes changed under the same name is drawn as
// it is now, and a damaged one is never kept and reported at every draw.
TEST_F(PicturesTest, KeptPicturesAreDecodedOnceAndMatchedByTheirBytes) {
    KeepDecodedPictures(true);
    AddPicture("Sky", Colours(4, 2));
    PlacePicture_Point(kPICT, "Sky"_p, map, 0, 0, nullptr, nullptr);
    // Kept pictures are counted by their decoded size, three bytes a pixel: 4 * 2 * 3 = 24.
    EXPECT_EQ(KeptPictureBytes(), 4u * 2 * 3);
    EXPECT_EQ(At(0, 0), 0x7C00u);
    PushPort();
    SetPort_(map, nullptr);
    // Clears the first drawing, so the count of 6 below comes from the second alone: eight pixels
    // less two white ones.
    EraseRect(&mainRECT);
    PopPort();
    PlacePicture_Point(kPICT, "Sky"_p, map, 10, 0, nullptr, nullptr);
    EXPECT_EQ(KeptPictureBytes(), 4u * 2 * 3);
    EXPECT_EQ(At(10, 0), 0x7C00u);
    EXPECT_EQ(At(11, 0), 0x03E0u);
    EXPECT_EQ(Drawn(), 6);

    // Other bytes under the same name: a new picture, drawn as it is now.
    ASSERT_EQ(ResRemove(ResGetNamed(kPICT, "Sky"_p, false)), noErr);
    AddPicture("Sky", Colours(1, 1));
    PlacePicture_Point(kPICT, "Sky"_p, map, 20, 0, nullptr, nullptr);
    // The old decoded picture is still held beside the new one, which adds one pixel: 24 + 3 = 27.
    EXPECT_EQ(KeptPictureBytes(), 4u * 2 * 3 + 3);
    EXPECT_EQ(At(20, 0), 0x7C00u);
    // The old 4 x 2 picture would have put green here, so white shows that the new 1 x 1 picture
    // was the one drawn.
    EXPECT_EQ(At(21, 0), kWhite16);

    Pixels damaged = Colours(100, 40);
    damaged.resize(damaged.size() / 2);
    AddPicture("Damaged", damaged);
    ErrorCapture capture;
    for (int draw = 0; draw < 2; ++draw)
        PlacePicture_Point(kPICT, "Damaged"_p, map, 0, 0, nullptr, nullptr);
    // One report for each draw: a failed decode leaves nothing behind that would silence the
    // second, and the byte count stays at 27.
    EXPECT_EQ(capture.Reports().size(), 2u);
    EXPECT_EQ(KeptPictureBytes(), 4u * 2 * 3 + 3);

    KeepDecodedPictures(false);
    EXPECT_EQ(KeptPictureBytes(), 0u);
    PlacePicture_Point(kPICT, "Sky"_p, map, 30, 0, nullptr, nullptr);
    EXPECT_EQ(KeptPictureBytes(), 0u);
    // Drawing works the same with keeping off; the picture is decoded for this call and nothing is
    // added.
    EXPECT_EQ(At(30, 0), 0x7C00u);
}

TEST_F(PicturesTest, GreyPicturesFillIndexedMapsWithTheirValues) {
    // An alpha picture: values 0 to 32.
    Pixels values(33);
    for (uint8_t i = 0; i <= 32; ++i)
        values[i] = i;
    Pixels png;
    ASSERT_EQ(EncodePNG(values.data(), 33, 1, 1, &png), noErr);
    picture = NewPicture(png.data(), png.size());

    Rect bounds = LTRB(0, 0, 40, 2);
    GWorldPtr world = nullptr;
    ASSERT_EQ(NewGWorld(&world, 8, &bounds, nullptr, nullptr, 0), noErr);
    CGrafPtr savedPort = nullptr;
    GDHandle savedDevice = nullptr;
    GetGWorld(&savedPort, &savedDevice);
    SetGWorld(world, nullptr);
    const Rect target = LTRB(0, 0, 33, 1);
    EXPECT_EQ(DrawPicture(picture, &target), noErr);
    SetGWorld(savedPort, savedDevice);
    // An 8-bit map holds indices, and the grey values must arrive in it as they are, not matched
    // to the nearest colour: column 32 reads back 32.
    for (int i = 0; i <= 32; ++i)
        EXPECT_EQ(GetPixelValue(*GetGWorldPixMap(world), i, 0), uint32_t(i));
    DisposeGWorld(world);
}

TEST_F(PicturesTest, TransparentPixelsBecomeTheKeyColour) {
    // Both pixels are black and differ in alpha alone, 0 and 255, so any difference in the map
    // comes from transparency.
    const uint8_t rgba[] = {0, 0, 0, 0, 0, 0, 0, 255};
    Pixels png;
    ASSERT_EQ(EncodePNG(rgba, 2, 1, 4, &png), noErr);
    picture = NewPicture(png.data(), png.size());
    Rect area = LTRB(0, 0, 640, 480);
    PlacePicHandle_Base(picture, map, &area, nullptr, nullptr);
    // Two pixels centred in 640 start at column 319, on the bottom row, 479. The transparent one
    // reads as white and the opaque one as black.
    EXPECT_EQ(At(319, 479), kWhite16);
    EXPECT_EQ(At(320, 479), 0u);
}

TEST_F(PicturesTest, LookupFormsReadAndResetTheOptions) {
    AddPicture("Title", Colours(100, 40));
    dataPARAMS.centerPict = 1;
    Rect placed = {};
    EXPECT_EQ(PlacePicture_Point(kPICT, "Title"_p, map, 0, 0, nullptr, &placed),
              Box(270, 220, 370, 260));
    EXPECT_EQ(placed, Box(270, 220, 370, 260));
    // The option lasts for one placement, so the next call, with the same arguments, lands at the
    // top left corner.
    EXPECT_EQ(dataPARAMS.centerPict, 0);
    EXPECT_EQ(PlacePicture_Point(kPICT, "Title"_p, map, 0, 0, nullptr, nullptr),
              Box(0, 0, 100, 40));

    // Reporting off: a missing picture draws nothing.
    DestroyPixMap(&map);
    // The old map already has pictures on it; a new one starts white, so the count of 0 below can
    // show that the missing pictures drew nothing.
    Rect bounds = LTRB(0, 0, 640, 480);
    ASSERT_EQ(CreatePixMap(16, &map, &bounds, 0, 1, 1), noErr);
    dataPARAMS.reportErrors = 0;
    Rect area = LTRB(10, 10, 20, 20);
    EXPECT_EQ(PlacePicture_Rect(kPICT, "Missing"_p, map, &area, nullptr, nullptr),
              Box(10, 10, 20, 20));
    // Has to be switched off again, as the call before has set it back to 1. Without this, the
    // missing picture would raise the fatal report.
    dataPARAMS.reportErrors = 0;
    EXPECT_EQ(PlacePicture_Point(kPICT, "Missing"_p, map, 5, 5, nullptr, nullptr), Box(0, 0, 0, 0));
    EXPECT_EQ(Drawn(), 0);
    EXPECT_EQ(dataPARAMS.reportErrors, 1);

    Rect frame = {};
    EXPECT_EQ(PlacePicture_Coord(kPICT, "Title"_p, map, 0, 0, 50, 20, nullptr, &frame),
              Box(0, 0, 50, 20));
    EXPECT_EQ(frame, Box(0, 0, 100, 40));
}

TEST_F(PicturesTest, AMissingPictureIsTheFatalResourceReport) {
    ErrorCapture capture;
    EXPECT_THROW(PlacePicture_Point(kPICT, "Missing"_p, map, 0, 0, nullptr, nullptr),
                 FatalReportRaised);
    ASSERT_EQ(capture.Reports().size(), 1u);
    EXPECT_NE(capture.Reports()[0].text.find("could not be found"), std::string::npos);
    // rfind() with position 0 can match only at the start, so a result of 0 means the context
    // begins with this text. "Graphics" is the name of the file made in SetUp.
    EXPECT_EQ(capture.Reports()[0].context.rfind("PICT    \"Missing\" - Graphics", 0), 0u)
        << capture.Reports()[0].context;
}

TEST_F(PicturesTest, ADamagedPictureIsReportedAndTheGameGoesOn) {
    Pixels damaged = Colours(100, 40);
    damaged.resize(damaged.size() / 2);
    AddPicture("Damaged", damaged);
    ErrorCapture capture;
    Rect area = LTRB(0, 0, 640, 480);
    EXPECT_EQ(PlacePicture_Rect(kPICT, "Damaged"_p, map, &area, nullptr, nullptr), Box(area));
    EXPECT_EQ(capture.OnlyText(),
              "Error:  The picture \"Damaged\" is damaged and could not be drawn.");
    // Unlike a missing resource, a damaged picture does not throw: the call returns its area and
    // nothing is drawn.
    EXPECT_FALSE(capture.Reports().at(0).fatal);
    EXPECT_EQ(Drawn(), 0);

    // Quietly, with reporting off.
    dataPARAMS.reportErrors = 0;
    PlacePicture_Point(kPICT, "Damaged"_p, map, 0, 0, nullptr, nullptr);
    EXPECT_EQ(capture.Reports().size(), 1u);
}

TEST_F(PicturesTest, SmartPlacementClaimsFreeMapsAndSkipsRedrawing) {
    AddPicture("Day Sky", Colours(4, 4));
    dataPARAMS.pictH = 20;
    dataPARAMS.pictV = 30;
    Rect frame = LTRB(9, 9, 9, 9);
    EXPECT_EQ(PlacePicture_Smart(kPICT, "Day Sky"_p, map, nullptr, &frame), 1);
    EXPECT_EQ(frame, Box(0, 0, 4, 4));
    EXPECT_EQ(At(20, 30), 0x7C00u);
    // Sixteen pixels less the four white ones. The return value 1 means the map was claimed, and
    // the claim shows in its in-use flag.
    EXPECT_EQ(Drawn(), 12);
    EXPECT_EQ(GetPixMapInUse(map), 1);
    EXPECT_EQ(dataPARAMS.pictH, 0);

    // In use: nothing changes.
    EXPECT_EQ(PlacePicture_Smart(kPICT, "Day Sky"_p, map, nullptr, &frame), 0);
    // A refused call still writes the frame, emptying the 4 x 4 left by the first call.
    EXPECT_EQ(frame, Box(0, 0, 0, 0));

    // Free again and holding that picture: claimed without drawing.
    SetPixMapInUse(map, 0);
    const Rect white = LTRB(0, 0, 640, 480);
    PushPort();
    SetPort_(map, nullptr);
    // Wipes the pixels but not the map's record of the picture it holds. A redraw would bring
    // Drawn() back to 12, so 0 proves that the drawing was skipped.
    EraseRect(&white);
    PopPort();
    EXPECT_EQ(PlacePicture_Smart(kPICT, "Day Sky"_p, map, nullptr, &frame), 1);
    EXPECT_EQ(Drawn(), 0);
    EXPECT_EQ(GetPixMapInUse(map), 1);
}

TEST_F(PicturesTest, PictureFilesArePlacedFromTheResourcesFolder) {
    const FileClass savedHomeFolder = homeFOLD;
    ASSERT_EQ(FSSpecFromPath(temp.Path(), &homeFOLD.spec), noErr);
    ASSERT_EQ(homeFOLD.GetInfo(), noErr);
    homeFOLD.isValid = 1;
    const Pixels png = Colours(100, 40);
    Picture** original = NewPicture(png.data(), png.size());
    ASSERT_EQ(SavePictFile(original, "Panel"_p, &homeFOLD), noErr);
    DisposePicture(original);

    Rect area = LTRB(0, 0, 640, 480);
    Rect frame = {};
    EXPECT_EQ(PlacePictFile_Rect("Panel.pct", map, &area, nullptr, &frame), Box(0, 0, 640, 480));
    EXPECT_EQ(area, Box(0, 0, 640, 480));
    EXPECT_EQ(frame, Box(0, 0, 100, 40));
    // Scaled over the whole map: 6.4 map pixels to a picture pixel.
    EXPECT_EQ(At(6, 0), 0x7C00u);
    // Column 7 comes from source column 7 * 100 / 640 = 1, green, while column 6 still falls in
    // column 0, red. The last map pixel comes from column 99 of row 39, and 99 % 4 = 3 is white.
    EXPECT_EQ(At(7, 0), 0x03E0u);
    EXPECT_EQ(At(639, 479), kWhite16);

    dataPARAMS.centerPict = 1;
    Rect placed = LTRB(1, 1, 1, 1);
    EXPECT_EQ(PlacePictFile_Point("Missing.pct", map, 0, 0, nullptr, &placed), Box(0, 0, 0, 0));
    // The file form clears placed when the file is missing, whereas the handle form leaves it
    // alone.
    EXPECT_EQ(placed, Box(0, 0, 0, 0));
    EXPECT_EQ(dataPARAMS.centerPict, 0);
    // The failed call used up centerPict as well, so this one is placed at 0, 0 and not centred.
    EXPECT_EQ(PlacePictFile_Point("Panel.pct", map, 0, 0, nullptr, &placed), Box(0, 0, 100, 40));
    homeFOLD = savedHomeFolder;
}

} // namespace
