#include "game/shell/GH3_ShellStandIns.h"

#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Text.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_Main.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/world/GH3_JumpPuzzle.h"
#include <filesystem>

// Stand-in: handbook.
uint8_t ShowHandbook(int16_t, uint8_t) {
    return 0;
}
