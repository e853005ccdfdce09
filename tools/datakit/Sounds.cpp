// Builds the sound files of the sample data set.
#include "tools/datakit/DataKit.h"

bool BuildSounds(const KitContext&) {
    return true;
}
