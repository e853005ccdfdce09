// Fills the entry-point tables through which the lower areas reach the
// shell and the blitters.
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_Menus.h"
#include "engine/app/QN_Startup.h"
#include "engine/blit/QN_SpriteBlit.h"
#include "engine/graphics/QN_GraphicsLink.h"
#include "engine/levels/QN_LevelsLink.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Window.h"

namespace {

// Reduces the dialog's command to 1 or 0 for callers that know nothing of command codes; anything
// but kCommandOK counts as a refusal.
uint8_t Confirmed(ConstStringPtr message, char style) {
    return ConfirmDialog(message, style) == kCommandOK ? 1 : 0;
}

// Callers pass no icon or style. The icon and the OK title go into the shared dlogPARAMS, so both
// must be set before Confirmed opens the dialog.
uint8_t ConfirmedCaution(ConstStringPtr message, ConstStringPtr okTitle) {
    dlogPARAMS.iconID = kCautionIcon;
    dlogPARAMS.SetOKString(okTitle);
    return Confirmed(message, 0);
}

uint8_t RunDisplayErrorWindow(ConstStringPtr message) {
    Rect bounds = DlogPosition(384, 104, 0);
    WindowRef window = NewStandardDialog(&bounds, ""_p, 0);
    // A result of 0 tells the caller that the message was not shown.
    if (!window)
        return 0;
    Rect r = ButtonPosition_Dlog(&bounds, 0);
    SetDefaultControl(NewDialogControl(window, &r, kControlPushButtonProc, "OK"_p, 0, 0, 1), 1);
    r = IconPosition();
    NewDialogControl(window, &r, kControlIconNoTrackProc, ""_p, kCautionIcon, 0, 0);
    r = TextPosition(&bounds);
    NewDialogControl(window, &r, kControlStaticTextProc, message, 0, 0, 0);
    RunStandardDialog(window, nullptr, 0);
    DisposeWindow(window);
    // Reports that the message was displayed, not which control ended the dialog.
    return 1;
}

} // namespace

// Has to run before anything calls through graphicsLINK or levelsLINK. Three entries point to the
// adapters above, the others straight to engine functions.
void InstallEngineLinks() {
    graphicsLINK.FullScreenMode = FullScreenMode;
    graphicsLINK.ConfirmDialog = Confirmed;
    graphicsLINK.DisplayErrorWindow = RunDisplayErrorWindow;
    graphicsLINK.Shutdown = Shutdown;
    graphicsLINK.IsMenuBarVisible = IsMenuBarVisible;
    graphicsLINK.HideMenuBar = QN_HideMenuBar;
    graphicsLINK.ShowMenuBar = QN_ShowMenuBar;
    graphicsLINK.CopySpriteRGB16 = CopySpriteRGB16;
    levelsLINK.ConfirmCaution = ConfirmedCaution;
}
