// Sky maps: the 'skym' record, loading, compressing and saving, and the
// rewrite of every sky map of a levels file.
#include "engine/levels/QN_SkyMap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/QN_Array.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_PtrWrite.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"

namespace {

// One version byte, four 8-byte doubles, then the fourLayers and useDrift bytes: 1 + 32 + 2 = 35,
// which is also where the first layer block starts.
constexpr size_t kHeaderSize = 35;
// P, A, layerInfo, the two compress flags and qualities.
constexpr size_t kLayerFixedSize = 4 + 4 + 6 + 1 + 2 + 1 + 2;

// Joins two big-endian words, high word first, into the 64-bit pattern and copies it into a
// double; memcpy avoids reading the record through a misaligned or wrongly typed pointer.
double GetDouble(const uint8_t* p) {
    const uint64_t bits = (uint64_t(GetU32(p)) << 32) | GetU32(p + 4);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The stored layer as read, before it replaces a layer of the map.
struct LayerRead {
    // pict and alpha point into the caller's record and own nothing, so they hold only while that
    // block lives.
    const uint8_t* pict = nullptr;
    uint32_t pictSize = 0;
    const uint8_t* alpha = nullptr;
    uint32_t alphaSize = 0;
    // These defaults equal the ones Init sets, so layers 1 to 3 of a one-layer record end up with
    // empty-map settings.
    int16_t info[3] = {-1, -1, -1};
    uint8_t compressPict = 0;
    int16_t pictQuality = 1024;
    uint8_t compressAlpha = 0;
    int16_t alphaQuality = 1024;
};

// Re-encodes a picture as JPEG in place.
OSErr CompressPicture(Picture** picture, int16_t quality) {
    // The work is done in decoded and jpeg and the handle is written last, so a decoding or
    // encoding error leaves the picture as it was.
    DecodedPicture decoded;
    OSErr err = DecodePicture(picture, &decoded);
    if (err != noErr)
        return err;
    if (decoded.channels == 4 || decoded.channels == 2) {
        // JPEG has no transparency: keep the colour (or grey) channels.
        const uint8_t keep = uint8_t(decoded.channels - 1);
        const size_t pixels = size_t(decoded.width) * decoded.height;
        // Packs in place from the front: the write index never passes the read index, so no unread
        // byte is lost. With four channels, pixel 1 moves from bytes 4 to 6 down to bytes 3 to 5.
        for (size_t i = 0; i < pixels; ++i)
            for (uint8_t c = 0; c < keep; ++c)
                decoded.pixels[i * keep + c] = decoded.pixels[i * decoded.channels + c];
        decoded.pixels.resize(pixels * keep);
        decoded.channels = keep;
    }
    std::vector<uint8_t> jpeg;
    err = EncodeJPEG(decoded.pixels.data(), decoded.width, decoded.height, decoded.channels,
                     SkyPictureQuality(quality), &jpeg);
    if (err != noErr)
        return err;
    Handle h = reinterpret_cast<Handle>(picture);
    // The handle itself is kept, so the map's entry for this picture stays valid; *h is read again
    // after the resize because the block may have moved.
    err = SetHandleSize(h, jpeg.size());
    if (err != noErr)
        return err;
    std::memcpy(*h, jpeg.data(), jpeg.size());
    return noErr;
}

} // namespace

// Widened first because 1024 * 100 does not fit 16 bits. 512 gives 50; 5 gives 500 / 1024 = 0,
// raised to 1; a negative quality also gives 1, and one above 1024 gives 100.
int SkyPictureQuality(int16_t quality) {
    return std::clamp(int32_t(quality) * 100 / 1024, 1, 100);
}

// The keepOffset flags are cleared here and not in Init, so a caller's setting survives Dispose
// and the loading of another map.
SkyMap::SkyMap() : keepOffsetH(0), keepOffsetV(0) {
    for (int l = 0; l < 4; ++l) {
        pict[l] = nullptr;
        alphaPict[l] = nullptr;
    }
    Init();
}

SkyMap::~SkyMap() {
    Dispose();
}

void SkyMap::Init() {
    version = 1;
    fourLayers = 0;
    useDrift = 1;
    for (int l = 0; l < 4; ++l) {
        pict[l] = nullptr;
        alphaPict[l] = nullptr;
        pictSize[l] = alphaSize[l] = 0;
        layerInfo[l][0] = layerInfo[l][1] = layerInfo[l][2] = -1;
        compressPict[l] = compressAlpha[l] = 0;
        pictQuality[l] = alphaQuality[l] = 1024;
        hasAlpha[l] = 0;
        skyAlphaPmap[l] = nullptr;
    }
    parallaxH = parallaxV = driftH = driftV = 0;
    name[0] = 0;
    extraAlpha = 0;
    sceneAlpha = nullptr;
    shownH = shownV = 0;
    driftAccH = driftAccV = 0;
}

void SkyMap::Dispose() {
    for (int l = 0; l < 4; ++l) {
        DisposePicture(pict[l]);
        DisposePicture(alphaPict[l]);
        pict[l] = alphaPict[l] = nullptr;
    }
    Init();
}

OSErr SkyMap::ReadRecord(const uint8_t* data, size_t size) {
    // Cleared before any check, so a refused record also leaves the flags at 0; the layer loop
    // below sets them again for layers that have alpha data.
    for (uint8_t& flag : hasAlpha)
        flag = 0;
    // The message shows the name field, so Load stores the new map's name there before it calls
    // this method.
    auto damaged = [&]() {
        ParamText_(name, nullptr, nullptr, nullptr);
        ErrorDialog("The sky map \"^0\" is damaged."_p, "SkyMap::Load()"_p, 0, 0);
        return kSkyMapDamagedErr;
    };
    if (!data || size < kHeaderSize)
        return damaged();
    const uint8_t four = data[33];
    const int layers = four ? 4 : 1;
    LayerRead read[4];
    // pos never passes size, because each length is checked against the bytes left before pos
    // moves over it. Comparing with size - pos, rather than adding the length to pos, keeps a huge
    // stated length from wrapping round.
    size_t pos = kHeaderSize;
    for (int l = 0; l < layers; ++l) {
        LayerRead& r = read[l];
        if (size - pos < 4)
            return damaged();
        r.pictSize = GetU32(data + pos);
        pos += 4;
        if (size - pos < r.pictSize)
            return damaged();
        r.pict = data + pos;
        pos += r.pictSize;
        if (size - pos < 4)
            return damaged();
        r.alphaSize = GetU32(data + pos);
        pos += 4;
        if (size - pos < r.alphaSize)
            return damaged();
        r.alpha = data + pos;
        pos += r.alphaSize;
        // Both length words are already behind pos, so 20 - 8 = 12 bytes remain: layerInfo at 0,
        // compressPict at 6, pictQuality at 7, compressAlpha at 9 and alphaQuality at 10.
        if (size - pos < kLayerFixedSize - 8)
            return damaged();
        for (int i = 0; i < 3; ++i)
            r.info[i] = int16_t(GetU16(data + pos + 2 * size_t(i)));
        r.compressPict = data[pos + 6];
        r.pictQuality = int16_t(GetU16(data + pos + 7));
        r.compressAlpha = data[pos + 9];
        r.alphaQuality = int16_t(GetU16(data + pos + 10));
        pos += kLayerFixedSize - 8;
    }

    // The record is whole: it replaces every layer, so a layer the record
    // lacks does not keep an earlier room's pictures.
    for (int l = 0; l < 4; ++l) {
        DisposePicture(pict[l]);
        DisposePicture(alphaPict[l]);
        pict[l] = alphaPict[l] = nullptr;
        pictSize[l] = alphaSize[l] = 0;
        const LayerRead& r = read[l];
        // A stored length of 0 means no picture: the slot stays null.
        if (r.pictSize) {
            pict[l] = NewPicture(r.pict, r.pictSize);
            pictSize[l] = r.pictSize;
        }
        if (r.alphaSize) {
            alphaPict[l] = NewPicture(r.alpha, r.alphaSize);
            alphaSize[l] = r.alphaSize;
            hasAlpha[l] = 1;
        }
        for (int i = 0; i < 3; ++i)
            layerInfo[l][i] = r.info[i];
        compressPict[l] = r.compressPict;
        pictQuality[l] = r.pictQuality;
        compressAlpha[l] = r.compressAlpha;
        alphaQuality[l] = r.alphaQuality;
    }
    version = data[0];
    parallaxH = GetDouble(data + 1);
    parallaxV = GetDouble(data + 9);
    driftH = GetDouble(data + 17);
    driftV = GetDouble(data + 25);
    fourLayers = four;
    useDrift = fourLayers;
    // Alpha in layer 0 does not count here; the flag speaks for the layers above it.
    extraAlpha = (hasAlpha[1] || hasAlpha[2] || hasAlpha[3]) ? 1 : 0;
    return noErr;
}

OSErr SkyMap::Load(const unsigned char* mapName) {
    // Needed here too, since a missing record returns before ReadRecord can clear the flags.
    for (uint8_t& flag : hasAlpha)
        flag = 0;
    void* block = nullptr;
    dataPARAMS.searchAllFiles = 1;
    dataPARAMS.reportErrors = 0;
    const OSErr err = LoadData_Name(&block, kSkyMapType, mapName);
    if (err != noErr)
        return err;
    Str31 saved;
    // The new name goes in before the read, for the damage message, and the old one comes back if
    // the record is refused.
    CopyString(name, saved);
    CopyString(mapName, name);
    const OSErr readErr = ReadRecord(static_cast<const uint8_t*>(block), GetPtrSize(block));
    DisposeData(&block);
    if (readErr != noErr)
        CopyString(saved, name);
    return readErr;
}

// Re-encoding changes the length of the data, so pictSize and alphaSize are measured again at the
// end, for all four layers. An error returns before that: rely on the sizes only after a result of
// 0.
OSErr SkyMap::Compress() {
    const int layers = fourLayers ? 4 : 1;
    for (int l = 0; l < layers; ++l) {
        if (compressPict[l] && pict[l]) {
            const OSErr err = CompressPicture(pict[l], pictQuality[l]);
            if (err != noErr)
                return err;
        }
        if (alphaPict[l] && compressAlpha[l]) {
            const OSErr err = CompressPicture(alphaPict[l], alphaQuality[l]);
            if (err != noErr)
                return err;
        }
    }
    for (int l = 0; l < 4; ++l) {
        pictSize[l] = uint32_t(PictureDataSize(pict[l]));
        alphaSize[l] = uint32_t(PictureDataSize(alphaPict[l]));
    }
    return noErr;
}

// The order matters: the pictures are checked, then Compress settles their final sizes, and only
// then is the block measured from those sizes. Nothing is returned, so failures show only in the
// dialogs.
void SkyMap::Save(const unsigned char* mapName) {
    const int layers = fourLayers ? 4 : 1;
    for (int l = 0; l < layers; ++l) {
        if (!pict[l]) {
            static const unsigned char* const kMessages[4] = {
                "The Sky Map's pict[0] is nil."_p, "The Sky Map's pict[1] is nil."_p,
                "The Sky Map's pict[2] is nil."_p, "The Sky Map's pict[3] is nil."_p};
            ErrorDialog(kMessages[l], "SkyMap::Save()"_p, 0, 1);
            return;
        }
    }
    const OSErr compressErr = Compress();
    if (compressErr != noErr) {
        Str31 number = {0};
        AddNumToString(compressErr, number);
        AlertDialog("SkyMap::Compress() failed."_p, number, "OK"_p);
        return;
    }
    // One layer with 1000 bytes of picture and no alpha takes 35 + 20 + 1000 = 1055 bytes.
    size_t size = kHeaderSize;
    for (int l = 0; l < layers; ++l)
        size += kLayerFixedSize + pictSize[l] + alphaSize[l];
    Ptr block = NewPtrClear(size);
    if (!block) {
        ReportMemoryError("SkyMap::Save()"_p);
        return;
    }
    // p moves on with each write, so the sequence below must match the offsets ReadRecord uses;
    // swapping two writes would make the fields read back wrongly.
    char* p = block;
    PtrWrite_Char(p, char(version));
    PtrWrite_Double(p, parallaxH);
    PtrWrite_Double(p, parallaxV);
    PtrWrite_Double(p, driftH);
    PtrWrite_Double(p, driftV);
    PtrWrite_Char(p, char(fourLayers));
    PtrWrite_Char(p, char(useDrift));
    for (int l = 0; l < layers; ++l) {
        PtrWrite_Long(p, int32_t(pictSize[l]));
        PtrWrite_Block(p, PictureData(pict[l]), long(pictSize[l]));
        PtrWrite_Long(p, int32_t(alphaSize[l]));
        // A layer without alpha stores just its zero length, and its handle, which may be null, is
        // not touched.
        if (alphaSize[l])
            PtrWrite_Block(p, PictureData(alphaPict[l]), long(alphaSize[l]));
        for (int i = 0; i < 3; ++i)
            PtrWrite_Short(p, layerInfo[l][i]);
        PtrWrite_Char(p, char(compressPict[l]));
        PtrWrite_Short(p, pictQuality[l]);
        PtrWrite_Char(p, char(compressAlpha[l]));
        PtrWrite_Short(p, alphaQuality[l]);
    }
    void* data = block;
    const OSErr err = SaveData_Name(&data, kSkyMapType, mapName);
    if (err == eofErr || err == addResFailed)
        AlertDialog("An end of file error has occurred.  You may have reached the 16MB limit of "
                    "the resource fork in your levels file."_p,
                    ""_p, "OK"_p);
    else if (err != noErr)
        CheckDataError(err, "sky map"_p);
    DisposeData(&data);
}

void UpdateSkyMaps(FileClass* file) {
    // Save writes into the current resource file, so the levels file is made current for the whole
    // run; each way out restores the earlier one with PopFile.
    PushFile();
    SwitchFile(file);
    const int16_t count = ResCount(kSkyMapType);
    // A negative count would become a huge unsigned length, hence the floor of 0.
    Array<short> resId(uint32_t(std::max<int16_t>(count, 0)), "resId"_p);
    Array<Str255> resName(uint32_t(std::max<int16_t>(count, 0)), "resName"_p);
    // The names are gathered before the first save, so rewriting records cannot disturb the walk
    // by index. Resource indexes start at 1, hence i + 1.
    for (int16_t i = 0; i < count; ++i) {
        StoredResource* res = ResGetIndexed(kSkyMapType, int16_t(i + 1));
        if (!res) {
            ErrorDialog("Failed to load 'skym' resource."_p, ""_p, 0, 1);
            PopFile();
            return;
        }
        ResGetInfo(res, &resId[uint32_t(i)], nullptr, resName[uint32_t(i)]);
    }
    SkyMap work;
    for (int16_t i = 0; i < count; ++i) {
        // A map that does not load is not saved, and the loop goes on with the next name.
        if (work.Load(resName[uint32_t(i)]) == noErr)
            work.Save(resName[uint32_t(i)]);
        work.Dispose();
    }
    PopFile();
}
