#include "game/bosses/GH3_BossesStandIns.h"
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
#include "game/render/GH3_Camera.h"
#include "game/render/GH3_DrawTrace.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/rooms/GH3_PlaceRequests.h"
#include "game/world/GH3_RoomEntry.h"

// Stand-in: eyes.
void DisableEyes() {}

// Stand-in: final boss drawing and loading.
void DrawMorgrath_Sitting() {
    TraceDraw("DrawMorgrath_Sitting");
}

// Stand-in: final boss drawing and loading.
void DrawMorgrath_Back() {
    TraceDraw("DrawMorgrath_Back");
}

// Stand-in: final boss drawing and loading.
void DrawMorgrath() {
    TraceDraw("DrawMorgrath");
}

// Stand-in: final boss drawing and loading.
void DrawMugs() {
    TraceDraw("DrawMugs");
}

// Stand-in: final boss's health and defeat.
void DrawMGHealth() {
    TraceDraw("DrawMGHealth");
}

// Stand-in: the final boss's story.
uint8_t mgStartStory = 0;

// Stand-in: the final boss's story.
uint8_t mgEndStory = 0;

// Stand-in: armour chase.
void PlaceMorgrathArmor() {}

// Stand-in: final boss drawing and loading.
void LoadMorgrath() {}

// Stand-in: final boss drawing and loading.
void LoadMGThrone() {}

// Stand-in: final boss drawing and loading.
void DisposeMGThrone() {}

// Stand-in: final boss drawing and loading.
void DisposeMorgrath() {}
