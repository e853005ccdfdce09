// Small operations on dialog controls the engine's dialogs share: texts,
// selections, icons and pictures of icon controls and bevel buttons, control
// fonts, text views, pop-up menus, and the registration of the engine's
// icons under the application's creator code. Failures are reported
// through ErrorDialog with the operation's own message and the error number
// as the context line; none of them ends the program.
//
// Icons: an icon family is an 'icns' resource holding a PNG picture. The
// system icons 0 (stop), 1 (note) and 2 (caution) are drawn by the platform.
// An icon that cannot be found shows the note icon.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/app/QN_Menus.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_MacTypes.h"

struct Picture;
using PicHandle = Picture**;
struct ListRec;
using ListHandle = ListRec**;

// ---- Texts ----------------------------------------------------------------------------------

// Sets an edit text's, static text's or text view's text and redraws the
// control (also when the control has no text). A static text shows the
// texts of ParamText_ in place of "^0" to "^3".
void SetControlText(ControlRef control, const unsigned char* text);
// At most 255 characters.
void GetControlText(ControlRef control, unsigned char* text);
// The platform's decimal conversion: a sign, then digits up to the first
// other character; an empty text is 0; beyond the 32-bit range the value
// stops at its ends.
long StringToNum(ConstStringPtr text);
// The text as a signed decimal number; digits past the 32-bit range stop
// at its ends.
long GetControlTextAsNumber(ControlRef control);
// The dialogs select all with 0, 32767.
void SelectControlText(ControlRef control, unsigned short start, unsigned short end);

// ---- Icons and pictures ---------------------------------------------------------------------

void SetControlIconRef(ControlRef control, IconRef icon);
// The icon registered under the application's creator and the code; an
// unregistered code shows the note icon. Sets the scale-icon flag.
void SetControlIconCode(ControlRef control, OSType code);
// An icon control's or bevel button's icon by resource number.
void SetControlIconResource(ControlRef control, int16_t resID);
void SetControlCIcon(ControlRef control, short resID);
void SetControlIconSuite(ControlRef control, short resID);
void SetBevelButton_ics8(ControlRef control, short resID);
void SetBevelButton_icns(ControlRef control, short resID);
OSErr SetBevelButtonPict(ControlRef control, PicHandle picture);
OSErr SetBevelButtonPictID(ControlRef control, short resID);
// A picture control's picture, or a bevel button's; a null picture clears
// a shown control. -1 for a null control.
OSErr SetControlPict(ControlRef control, PicHandle picture);
void SetIconAlignment(ControlRef control, short alignment);
void SetIconOffset(ControlRef control, short h, short v);
void SetTextAlignment(ControlRef control, short alignment);
void SetTextPlacement(ControlRef control, short placement);
void SetTextOffset(ControlRef control, short offset);

// Registers icon family resID of the current resource file under
// (APPL.creator, code): resNotFound when the file has no such family.
OSErr RegisterIconCode(OSType code, short resID);
// The registered icon, or null.
IconRef GetIconRef(OSType code);
// The current resource file's item.
OSErr GetCurrentResourceFSSpec(FSSpec* out);

// ---- Fonts ----------------------------------------------------------------------------------
// A null control is left alone.

// The engine's Geneva (genevaFONT), size 9.
void SetControlFont(ControlRef control);
void SetControlFontColor(ControlRef control, RGBColor color);
void SetControlFontSize(ControlRef control, short size);
void SetControlFontJustification(ControlRef control, short justification);

// ---- Text views -----------------------------------------------------------------------------

// length bytes of text (negative: up to the terminating zero). With
// keepReadOnly, a read-only view stays read-only.
void SetTextViewText(ControlRef control, const char* text, int length, unsigned char keepReadOnly);
void SetTextViewText(ControlRef control, const unsigned char* text);
void SetTextViewFontJustification(ControlRef control, short justification,
                                  unsigned char keepReadOnly);
void MakeTextViewTransparent(ControlRef control);
void MakeTextViewOpaque(ControlRef control);
// On losing the focus, the view's selection collapses to its start.
OSStatus TextViewEventHandler(EventHandlerCallRef call, EventRef event, void* userData);
void SetTextViewReadOnly(ControlRef control, bool readOnly);

// ---- Other controls -------------------------------------------------------------------------

void SetWellDropTarget(ControlRef control, bool flag);
// paramErr when either argument is null.
OSErr GetListBoxListHandle(ControlRef control, ListHandle* out);
// A pop-up of menu menuID, titled title (or the menu's title when empty).
ControlRef CreatePopupMenu(DialogRef dialog, short menuID, short refCon, short titleWidth,
                           const unsigned char* title);
void DisposePopupMenu(MenuRef menu, short menuID);
// Attaches the menu to a pop-up control; its range becomes 0 .. the menu's
// item count.
void SetControlPopupMenuHandle_(ControlRef control, MenuRef menu);
// Appends bytes in kilobytes, or from 1048576 on in megabytes: the whole
// number, ".", the tenths and " K" or " M".
void AddBytesToString(long bytes, unsigned char* text);

// The folder-selection button: its verb ("Select" at first) and the name
// of the folder it last showed.
extern Str255 gButtonName;
extern Str255 gCurrentSelectedFolder;
// Titles the button with the verb and the folder's name in double quotes,
// the name cut at its end (with an ellipsis) to fit the rectangle's width
// less the width of "Select \"\"" and of a letter "J".
void SetButtonTitle(ControlRef button, ConstStringPtr folderName, const Rect* rect,
                    WindowRef window);

// The image of an icon control, bevel button or picture control, for the
// platform's frame: a system icon number or decoded pixels.
void DescribeControlImage(ControlRef control, DialogItem* item);
