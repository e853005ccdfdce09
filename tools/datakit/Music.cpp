#include "tools/datakit/DataKit.h"

bool BuildMusic(const KitContext&) {
    return true;
}
