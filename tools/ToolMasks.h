// The room tools' piece masks: the 8-bit picture "• Piece Masks", looked
// for in every open file, placed at the top left of a screen-sized pixmap.
#pragma once

#include "engine/core/QN_ResourceData.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "tools/ToolText.h"

namespace tools {

inline void LoadPieceMasks(PixMapHandle* masks, short width, short height) {
    Rect screen = {0, 0, height, width};
    CreatePixMap(8, masks, &screen, 1, 0, 1);
    dataPARAMS.searchAllFiles = 1;
    dataPARAMS.reportErrors = 0;
    Str255 maskName;
    Pascal("\xE2\x80\xA2 Piece Masks", maskName);
    PlacePicture_Point(FourCC("PICT"), maskName, *masks, 0, 0, nullptr, nullptr);
}

} // namespace tools
