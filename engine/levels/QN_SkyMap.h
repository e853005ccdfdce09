// SkyMap: the sky behind a room, one or four layers, each a picture with an
// optional alpha picture, plus the parallax factors and drift speeds that
// say how the sky moves with the view and by itself. Stored as 'skym'
// records in the levels file, named; a room record names its sky map.
//
// The 'skym' record, big-endian, not scrambled:
//   0  version (1 byte)
//   1  parallaxH, 9 parallaxV, 17 driftH, 25 driftV (IEEE 754 doubles)
//   33 fourLayers, 34 useDrift as written (the reader sets useDrift from
//      fourLayers)
//   35 the layer block of layer 0, then, with fourLayers, of layers 1 to 3:
//        P (4), P bytes of picture, A (4), A bytes of alpha picture,
//        layerInfo (3 x 2), compressPict (1), pictQuality (2),
//        compressAlpha (1), alphaQuality (2)
// Pictures are PNG or JPEG data (JPEG once compressed); alpha pictures are
// greyscale with values 0 to 32.
//
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Offscreen.h"

class FileClass;
struct Picture;

constexpr OSType kSkyMapType = FourCC("skym");
// A 'skym' record that ends early or states lengths past its end.
constexpr OSErr kSkyMapDamagedErr = -3;

class SkyMap {
public:
    SkyMap();
    ~SkyMap();
    SkyMap(const SkyMap&) = delete;
    SkyMap& operator=(const SkyMap&) = delete;

    // Back to an empty one-layer map; the pictures are not released (that is
    // Dispose's work). skyRect, skyPmap, horizon, skyWidth and skyHeight stay.
    void Init();
    // Releases every picture, then Init.
    void Dispose();
    // Loads the 'skym' record of that name from any open resource file.
    // 0, the resource error, or kSkyMapDamagedErr; on an error nothing but
    // the hasAlpha flags changes.
    OSErr Load(const unsigned char* name);
    // Reads a whole 'skym' record: the layers it holds replace every layer
    // of the map (layers it lacks become empty). The same answers as Load.
    OSErr ReadRecord(const uint8_t* data, size_t size);
    // Compresses the pictures whose compress flags are set as JPEG at their
    // qualities (0 to 1024, mapped to the codec's 1 to 100 as q * 100 / 1024,
    // at least 1) and records every picture's size. 0 or the codec's error.
    OSErr Compress();
    // Writes the map as the 'skym' record of that name into the current
    // resource file. A missing picture is fatal; a compression error or a
    // full resource fork is an alert and nothing is saved.
    void Save(const unsigned char* name);

    uint8_t version;
    uint8_t fourLayers;
    uint8_t keepOffsetH;
    uint8_t keepOffsetV;
    uint8_t useDrift;
    Picture** pict[4];
    Picture** alphaPict[4];
    uint32_t pictSize[4];
    uint32_t alphaSize[4];
    int16_t layerInfo[4][3];
    uint8_t compressPict[4];
    uint8_t compressAlpha[4];
    int16_t pictQuality[4];
    int16_t alphaQuality[4];
    double parallaxH;
    double parallaxV;
    double driftH;
    double driftV;
    Str31 name;
    uint8_t hasAlpha[4];
    uint8_t extraAlpha;
    Rect skyRect = {0, 0, 0, 0};
    PixMapHandle skyPmap[4] = {};
    PixMapHandle skyAlphaPmap[4];
    PixMapHandle sceneAlpha;
    int16_t horizon = 0;
    int16_t skyWidth = 0;
    int16_t skyHeight = 0;
    int32_t shownH;
    int32_t shownV;
    int32_t driftAccH;
    int32_t driftAccV;
};

// The codec quality of a stored picture quality: q * 100 / 1024, from 1 to 100.
int SkyPictureQuality(int16_t quality);

// Rewrites every sky map of a levels file: each is loaded, compressed anew
// as its flags ask and saved in the current format.
void UpdateSkyMaps(FileClass* file);
