#include "engine/app/QN_StandInsDialogs.h"

#include "engine/core/QN_Strings.h"
