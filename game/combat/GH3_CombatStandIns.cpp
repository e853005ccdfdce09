#include "game/combat/GH3_CombatStandIns.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_GLFader.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_Level.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/sound/QN_MixerChannels.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_FrameIds.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_StatusBar.h"
#include "game/model/ObjectModel.h"
#include "game/objects/GH3_Markers.h"
#include "game/objects/GH3_ObjectsStandIns.h"
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_GameView.h"
#include "game/rooms/GH3_PlaceRequests.h"

// Stand-in: enemy tick dispatch.
void AnimateEnemies() {
    AnimateExtras();
}

// Stand-in: rocks, fireballs and stoneballs.
void AnimateRocks() {}

// Stand-in: generators.
void CheckGenerators() {}

// Stand-in: rocks, fireballs and stoneballs.
void MoveRocks() {}

// Stand-in: enemy tick dispatch.
void MoveEnemies() {
    MoveExtras();
}

// Stand-in: hero hit tests.
void HeroCheckHits() {}
