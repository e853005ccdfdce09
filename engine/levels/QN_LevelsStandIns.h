// Stand-in for a service of another area that the level code needs before
// its owner provides it: the platform picture codec's JPEG encoder, which
// belongs beside EncodePNG (QN_PictureCodec.h), the one place that sees
// libjpeg. When the platform provides EncodeJPEG, delete this file and
// QN_LevelsStandIns.cpp and include the codec's header in QN_SkyMap.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/platform/QN_MacTypes.h"

// Encodes width x height pixels of 1 or 3 channels (rows from the top, no
// padding) as a baseline JPEG at quality 1 to 100, appended to *out.
// paramErr for bad arguments, codecSizeErr beyond the picture limits,
// codecErr when the library fails.
OSErr EncodeJPEG(const uint8_t* pixels, uint32_t width, uint32_t height, uint8_t channels,
                 int quality, std::vector<uint8_t>* out);
