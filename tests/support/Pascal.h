// Length-prefixed text as a std::string, for comparing in tests.
#pragma once

#include <string>

#include "engine/platform/QN_MacTypes.h"

inline std::string PascalText(ConstStringPtr text) {
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}
