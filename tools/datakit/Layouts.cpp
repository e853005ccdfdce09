// Builds the "Layouts" folder of the sample data set.
#include "tools/datakit/DataKit.h"

bool BuildLayouts(const KitContext&) {
    return true;
}
