/*
 * Makes and frees the zero-filled table that scaleTABLE points to; the pointer is null while no
 * table exists, and both functions rely on that.
 */
#include "engine/app/QN_StandInsBlit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Prefs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

// ---- The blitters' scale table ----------------------------------------------------------

int32_t* scaleTABLE = nullptr;

namespace {
// Room for 1024 entries of int32_t.
constexpr size_t kScaleTableBytes = 4096;
}

void InitScaleTable() {
    // Makes a repeated call replace the table instead of leaking it.
    DisposeScaleTable();
    scaleTABLE = reinterpret_cast<int32_t*>(NewPtrClear(kScaleTableBytes));
    if (!scaleTABLE)
        ReportMemoryError("InitScaleTable()"_p);
}

void DisposeScaleTable() {
    if (!scaleTABLE)
        return;
    const OSErr err = DisposePtr(reinterpret_cast<Ptr>(scaleTABLE));
    // The pointer is cleared whether or not the disposal failed, so the same block is not disposed
    // twice.
    scaleTABLE = nullptr;
    if (err != noErr)
        ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_GraphicUtils"_p, ""_p,
                    0, 1);
}
