/*
 * Builds sky map records as raw bytes, or saves them through SkyMap, then reads them back and
 * checks the fields, pictures and error reports that result. The SkyMapRecords tests hand the
 * output of SkyBytes straight to ReadRecord and need no resource file. The SkyMaps tests exchange
 * maps with the fixture's levels file, where Load finds a map by its name. Where errors matter, an
 * ErrorCapture collects the engine's reports, so a test can tell a returned error code from a
 * reported one.
 */
#include "engine/levels/QN_SkyMap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/levels/QN_Level.h"
#include "tests/levels/LevelFixtures.h"
#include "tests/support/ErrorCapture.h"

using namespace level_test;

namespace {

void PutDouble(Bytes& b, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    b.U32(uint32_t(bits >> 32)).U32(uint32_t(bits));
}

// Made by a function: gcc 12 misreads a braced list as a member's default.
std::vector<uint8_t> SomePicture() {
    // These bytes are no real image. The tests that use them compare bytes and decode nothing.
    std::vector<uint8_t> bytes(3);
    bytes[0] = 1, bytes[1] = 2, bytes[2] = 3;
    return bytes;
}

// One layer as SkyBytes writes it. The defaults give a picture without alpha, and numbers that
// differ from one another, so swapped fields show up in a test.
struct LayerSpec {
    std::vector<uint8_t> pict = SomePicture();
    std::vector<uint8_t> alpha;
    int16_t info[3] = {4, 5, 6};
    uint8_t compressPict = 1;
    int16_t pictQuality = 700;
    uint8_t compressAlpha = 0;
    int16_t alphaQuality = 1024;
};

// A 'skym' record written out field by field.
std::vector<uint8_t> SkyBytes(bool four, uint8_t useDrift, const std::vector<LayerSpec>& layers) {
    // The first byte and the four doubles fill bytes 0 to 32, so the two flags stand at 33 and 34
    // and the first picture length at 35. Nothing compares `four` with the number of layers:
    // callers pass four specs when it is true and one when it is false.
    Bytes b;
    b.U8(1);
    PutDouble(b, 0.25);
    PutDouble(b, 0.5);
    PutDouble(b, -0.5);
    PutDouble(b, 0.0);
    b.U8(four ? 1 : 0).U8(useDrift);
    for (const LayerSpec& l : layers) {
        // A layer takes 20 bytes plus its picture and alpha data. An empty alpha is still written,
        // as a length of 0.
        b.U32(uint32_t(l.pict.size()));
        b.b.insert(b.b.end(), l.pict.begin(), l.pict.end());
        b.U32(uint32_t(l.alpha.size()));
        b.b.insert(b.b.end(), l.alpha.begin(), l.alpha.end());
        for (int16_t v : l.info)
            b.U16(uint16_t(v));
        b.U8(l.compressPict)
            .U16(uint16_t(l.pictQuality))
            .U8(l.compressAlpha)
            .U16(uint16_t(l.alphaQuality));
    }
    return b.b;
}

// Copies the data, so the result can be compared by value and outlives the picture.
std::vector<uint8_t> PictBytes(Picture** picture) {
    return std::vector<uint8_t>(PictureData(picture),
                                PictureData(picture) + PictureDataSize(picture));
}

class SkyMaps : public LevelFileTest {
protected:
    ErrorCapture capture;
};

} // namespace

TEST(SkyMapRecords, OneLayerRecordsUseLayerZeroOnly) {
    SkyMap sky;
    const std::vector<uint8_t> bytes = SkyBytes(false, 1, {LayerSpec{}});
    ASSERT_EQ(sky.ReadRecord(bytes.data(), bytes.size()), noErr);
    EXPECT_EQ(sky.fourLayers, 0);
    EXPECT_EQ(sky.useDrift, 0); // from fourLayers, whatever byte 34 says
    EXPECT_DOUBLE_EQ(sky.parallaxH, 0.25);
    EXPECT_DOUBLE_EQ(sky.driftH, -0.5);
    ASSERT_NE(sky.pict[0], nullptr);
    EXPECT_EQ(PictBytes(sky.pict[0]), (std::vector<uint8_t>{1, 2, 3}));
    // An alpha length of 0 gives no picture handle at all, rather than an empty picture.
    EXPECT_EQ(sky.alphaPict[0], nullptr);
    EXPECT_EQ(sky.hasAlpha[0], 0);
    EXPECT_EQ(sky.layerInfo[0][2], 6);
    EXPECT_EQ(sky.pictQuality[0], 700);
    EXPECT_EQ(sky.pict[1], nullptr);
}

TEST(SkyMapRecords, OnlyAlphaOnLayersOneToThreeCountsAsExtra) {
    LayerSpec plain, withAlpha;
    withAlpha.alpha = {9, 9};
    SkyMap sky;
    // The drift byte is 0 here, yet useDrift must come out as 1, because the record has four
    // layers.
    std::vector<uint8_t> bytes = SkyBytes(true, 0, {plain, plain, withAlpha, plain});
    ASSERT_EQ(sky.ReadRecord(bytes.data(), bytes.size()), noErr);
    EXPECT_EQ(sky.useDrift, 1);
    EXPECT_EQ(sky.extraAlpha, 1);
    EXPECT_EQ(sky.hasAlpha[2], 1);
    EXPECT_EQ(PictBytes(sky.alphaPict[2]), (std::vector<uint8_t>{9, 9}));
    EXPECT_EQ(PictBytes(sky.pict[3]), (std::vector<uint8_t>{1, 2, 3}));
    // The same SkyMap is read into again, so the alpha left on layer 2 by the first record has to
    // go. Alpha on layer 0 sets hasAlpha[0] but leaves extraAlpha at 0.
    bytes = SkyBytes(true, 0, {withAlpha, plain, plain, plain});
    ASSERT_EQ(sky.ReadRecord(bytes.data(), bytes.size()), noErr);
    EXPECT_EQ(sky.extraAlpha, 0);
    EXPECT_EQ(sky.hasAlpha[0], 1);
    EXPECT_EQ(sky.alphaPict[2], nullptr);
}

TEST(SkyMapRecords, DamagedRecordsChangeNothingButTheAlphaFlags) {
    ErrorCapture capture;
    LayerSpec withAlpha;
    withAlpha.alpha = {7};
    SkyMap sky;
    const std::vector<uint8_t> good = SkyBytes(false, 0, {withAlpha});
    ASSERT_EQ(sky.ReadRecord(good.data(), good.size()), noErr);
    Picture** before = sky.pict[0];
    // The good record is 59 bytes long. The cuts leave nothing, end among the doubles, end inside
    // the picture length that starts at byte 35, and drop just the last byte.
    for (size_t cut : {size_t(0), size_t(20), size_t(36), good.size() - 1}) {
        EXPECT_EQ(sky.ReadRecord(good.data(), cut), kSkyMapDamagedErr) << cut;
        // Compares the handle itself: a failed read must neither release nor replace the picture
        // already held. The alpha flag is cleared even so, and can't be relied on after an error.
        EXPECT_EQ(sky.pict[0], before);
        EXPECT_EQ(sky.hasAlpha[0], 0);
    }
    std::vector<uint8_t> huge = good;
    // The picture data starts at byte 39, and 39 + 0xFFFFFFF0 wraps round to 23 in 32 bits, which
    // would look like a position inside the record. The length has to be checked without that
    // overflow.
    Put32(huge, 35, 0xFFFFFFF0); // a picture length past the end
    EXPECT_EQ(sky.ReadRecord(huge.data(), huge.size()), kSkyMapDamagedErr);
    // One report for each of the four cuts and one for the huge length.
    EXPECT_EQ(capture.Reports().size(), 5u);
    EXPECT_FALSE(capture.Reports()[0].fatal);
}

TEST(SkyMapRecords, QualitiesMapOntoTheCodecsScale) {
    // The scale is value * 100 / 1024, rounded down and then held within 1 to 100: 700 gives 68.36
    // and so 68, while 5 gives 0.49 and is raised to 1.
    EXPECT_EQ(SkyPictureQuality(1024), 100);
    EXPECT_EQ(SkyPictureQuality(512), 50);
    EXPECT_EQ(SkyPictureQuality(700), 68);
    EXPECT_EQ(SkyPictureQuality(5), 1);
    EXPECT_EQ(SkyPictureQuality(0), 1);
    EXPECT_EQ(SkyPictureQuality(-3), 1);
    EXPECT_EQ(SkyPictureQuality(5000), 100);
}

TEST_F(SkyMaps, SavedMapsLoadBackWithTheirPicturesCompressedAsAsked) {
    const std::vector<uint8_t> png =
        PicturePNG(40, 30, [](int x, int y) { return Pixel16(x % 32, y % 32, 10); });
    const std::vector<uint8_t> alpha = GreyPNG(40, 30, [](int x, int) { return uint8_t(x % 33); });
    SkyMap sky;
    // useDrift, hasAlpha and extraAlpha are not set on this map. The loaded copy must work them
    // out from the layer count and the alpha pictures.
    sky.fourLayers = 1;
    for (int l = 0; l < 4; ++l) {
        sky.pict[l] = NewPicture(png.data(), png.size());
        sky.compressPict[l] = l != 3;
        // Gives 100, 356, 612 and 868, a different quality for each layer, so an index mixed up in
        // saving or loading would show.
        sky.pictQuality[l] = int16_t(256 * l + 100);
    }
    sky.alphaPict[1] = NewPicture(alpha.data(), alpha.size());
    sky.compressAlpha[1] = 1;
    sky.parallaxV = 0.75;
    sky.driftH = -0.5;
    SwitchFile(&levels);
    sky.Save("Dawn"_p);
    EXPECT_TRUE(capture.Reports().empty()) << capture.OnlyText();

    SkyMap loaded;
    loaded.skyPmap[2] = reinterpret_cast<PixMapHandle>(&loaded); // left alone by loads
    loaded.horizon = 440;
    ASSERT_EQ(loaded.Load("Dawn"_p), noErr);
    EXPECT_EQ(Text(loaded.name), "Dawn");
    EXPECT_EQ(loaded.fourLayers, 1);
    EXPECT_EQ(loaded.useDrift, 1);
    EXPECT_DOUBLE_EQ(loaded.parallaxV, 0.75);
    EXPECT_DOUBLE_EQ(loaded.driftH, -0.5);
    for (int l = 0; l < 3; ++l) {
        EXPECT_EQ(DetectPictureFormat(PictureData(loaded.pict[l]), PictureDataSize(loaded.pict[l])),
                  PictureFormat::JPEG)
            << l;
        Rect frame;
        EXPECT_EQ(GetPictureFrame(loaded.pict[l], &frame), noErr);
        EXPECT_EQ(frame.right, 40);
    }
    EXPECT_EQ(PictBytes(loaded.pict[3]), png); // not compressed: the same bytes
    EXPECT_EQ(loaded.hasAlpha[1], 1);
    EXPECT_EQ(loaded.extraAlpha, 1);
    DecodedPicture decoded;
    ASSERT_EQ(DecodePicture(loaded.alphaPict[1], &decoded), noErr);
    EXPECT_EQ(decoded.channels, 1);
    // With one channel, pixels[20] is column 20 of the top row, where GreyPNG was given 20 % 33 =
    // 20.
    EXPECT_NEAR(decoded.pixels[20], 20, 2); // alpha values survive JPEG closely
    EXPECT_EQ(loaded.pictQuality[2], 612);
    EXPECT_EQ(loaded.horizon, 440);
    loaded.Dispose(); // releases the pictures, then starts over with Init
    EXPECT_EQ(loaded.pict[0], nullptr);
    EXPECT_EQ(loaded.horizon, 440);
    EXPECT_EQ(loaded.skyPmap[2], reinterpret_cast<PixMapHandle>(&loaded));
    // The marker is no real pixmap, so it is taken out before `loaded` is destroyed.
    loaded.skyPmap[2] = nullptr;
    sky.Dispose();

    SkyMap missing;
    // A name that isn't found is an ordinary result: Load returns an error code and reports
    // nothing, which leaves the decision to the caller.
    EXPECT_NE(missing.Load("Nowhere"_p), noErr);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST_F(SkyMaps, SavingWithoutALayersPictureEndsTheProgram) {
    const std::vector<uint8_t> png = PicturePNG(4, 4, [](int, int) { return uint16_t(0); });
    SkyMap sky;
    sky.fourLayers = 1;
    // Stops at layer 2, so pict[3] stays nil while fourLayers asks for it.
    for (int l = 0; l < 3; ++l)
        sky.pict[l] = NewPicture(png.data(), png.size());
    EXPECT_THROW(sky.Save("Broken"_p), FatalReportRaised);
    EXPECT_EQ(capture.OnlyText(), "Error:  The Sky Map's pict[3] is nil.");
    EXPECT_EQ(capture.Reports()[0].context, "SkyMap::Save()");
}

TEST_F(SkyMaps, UpdatingAFileRewritesEverySkyMap) {
    const std::vector<uint8_t> png =
        PicturePNG(16, 16, [](int x, int) { return Pixel16(x, 3, 3); });
    LayerSpec layer;
    layer.pict = png;
    // The record holds PNG data although compressPict is 1 by default. UpdateSkyMaps has to act on
    // that flag, and the map is then found as JPEG under its old name.
    Add(kSkyMapType, 128, "Old", SkyBytes(false, 1, {layer}));
    UpdateSkyMaps(&levels);
    SkyMap sky;
    ASSERT_EQ(sky.Load("Old"_p), noErr);
    EXPECT_EQ(DetectPictureFormat(PictureData(sky.pict[0]), PictureDataSize(sky.pict[0])),
              PictureFormat::JPEG);
}

TEST_F(SkyMaps, ARoomNamingAMissingSkyKeepsTheName) {
    LevlSpec room;
    room.sky = "Gone";
    Add(kLevelType, 128, "Room", LevlBytes(room));
    Level level;
    SwitchFile(&levels);
    // A missing sky doesn't fail the room: loading returns noErr, with the name kept and no
    // picture.
    ASSERT_EQ(level.Load_Resource(128, 0, 1, nullptr), noErr);
    EXPECT_EQ(Text(level.skyMap.name), "Gone");
    EXPECT_EQ(level.skyMap.pict[0], nullptr);
}
