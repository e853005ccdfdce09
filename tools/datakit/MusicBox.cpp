#include "tools/datakit/DataKit.h"

bool BuildMusicBox(const KitContext&) {
    return true;
}
