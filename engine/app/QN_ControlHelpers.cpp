/*
 * Sets up and reads the texts, icons, pictures, fonts and pop-up menus of controls. Most setters
 * just record the new state in the control; some also redraw it at once, and where one does not,
 * the caller must see to the drawing. Icons and pictures are recorded as a number, reference or
 * handle and decoded later, when DescribeControlImage asks CurrentImage for them. The decoded
 * result is kept in the control and reused until the recorded content changes. Some helpers report
 * an unsuitable control in an error dialog, while others return an error or do nothing.
 */
#include "engine/app/QN_ControlHelpers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_PictureCodec.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Text.h"

namespace {

constexpr OSType kIconFamilyType = FourCC("icns");

void Report(ConstStringPtr message, OSStatus err) {
    ErrorDialog(message, short(err), 0, 0);
}

bool HoldsText(ControlRef c) {
    return c->proc == kControlEditTextProc || c->proc == kControlStaticTextProc ||
           c->proc == kControlTextViewProc;
}

bool IsBevel(ControlRef c) {
    return GetControlKind(c) == kControlKindBevelButton;
}

bool TakesIcon(ControlRef c) {
    return IsBevel(c) || GetControlKind(c) == kControlKindIcon;
}

// The bevel-button data the helpers set: answers whether the control has it.
bool BevelData(ControlRef control, ConstStringPtr failure) {
    if (control && IsBevel(control))
        return true;
    // A null control and a control of the wrong kind get different error codes, a distinction the
    // text and icon setters below make too.
    Report(failure, control ? errDataNotSupported : errUnknownControl);
    return false;
}

// Pixels of a decoded picture as 0xAARRGGBB: grey or colour, with or
// without alpha.
void ToImage(const DecodedPicture& picture, ControlImage* image) {
    image->pixels.resize(size_t(picture.width) * picture.height);
    for (size_t i = 0; i < image->pixels.size(); ++i) {
        const uint8_t* p = &picture.pixels[i * picture.channels];
        // One channel is grey, two are grey and alpha, three are colour, four are colour and
        // alpha, with alpha last. The bytes 10 20 30 80 (hex) become 0x80102030, and a single grey
        // byte 80 becomes 0xFF808080. Callers must rule out pictures with no channels, since the
        // first byte is read in any case.
        uint32_t r = p[0], g = p[0], b = p[0], a = 255;
        if (picture.channels >= 3) {
            g = p[1];
            b = p[2];
        }
        if (picture.channels == 4 || picture.channels == 2)
            a = p[picture.channels - 1];
        image->pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    image->width = int16_t(picture.width);
    image->height = int16_t(picture.height);
}

// An icon family resource of the open files; false when it is missing or
// is no picture.
bool LoadIconFamily(int16_t resID, ControlImage* image) {
    StoredResource* res = ResGet(kIconFamilyType, resID, true);
    DecodedPicture picture;
    // The missing resource is tested first, because its data and size are read in the same
    // condition. On failure the image is left as it was, which lets DescribeIcon set its fallback
    // beforehand.
    if (!res || DecodePicture(ResData(res), ResSize(res), &picture) != noErr ||
        picture.channels < 1)
        return false;
    ToImage(picture, image);
    return true;
}

// Numbers from kStopIcon to kCautionIcon are passed on as numbers, without pixels and without
// looking for a resource. Any other number is looked up as an icon family.
void DescribeIcon(int16_t resID, ControlImage* image) {
    if (resID >= kStopIcon && resID <= kCautionIcon) {
        image->iconNumber = resID;
        return;
    }
    // A family that cannot be found shows the note icon.
    image->iconNumber = kNoteIcon;
    LoadIconFamily(resID, image);
}

void DescribeRegisteredIcon(IconRef icon, ControlImage* image) {
    // The note icon is set first and stays as the fallback when the reference is null or has no
    // usable picture.
    image->iconNumber = kNoteIcon;
    if (const DecodedPicture* picture = icon ? IconPicture(icon) : nullptr)
        if (picture->channels >= 1)
            ToImage(*picture, image);
}

void DescribePicture(Picture** handle, ControlImage* image) {
    // A picture has no icon number to fall back on: if the handle is null or cannot be decoded, -1
    // stays and there are no pixels.
    image->iconNumber = -1;
    DecodedPicture picture;
    if (handle && DecodePicture(handle, &picture) == noErr && picture.channels >= 1)
        ToImage(picture, image);
}

// Decodes what the control shows when it differs from what was decoded.
const ControlImage& CurrentImage(ControlRef control) {
    ControlImage& image = control->image;
    const bool iconKind = GetControlKind(control) == kControlKindIcon;
    // The value matters only to icon controls, where it can name the icon. For other kinds it
    // counts as 0, so a changing value does not cause a new decode.
    const int32_t value = iconKind ? control->value : 0;
    // Handles and references are compared, not the data behind them. New data under the same
    // handle is not noticed here.
    if (image.decoded && image.content == control->content &&
        image.contentID == control->contentID && image.contentIcon == control->contentIcon &&
        image.contentPicture == control->contentPicture && image.value == value)
        return image;
    // Everything old is cleared first, because the Describe functions leave the pixels alone when
    // they fail and would otherwise show the previous picture. Setting decoded before the attempt
    // means a failure is remembered too and not retried on each call.
    image = ControlImage();
    image.decoded = true;
    image.content = control->content;
    image.contentID = control->contentID;
    image.contentIcon = control->contentIcon;
    image.contentPicture = control->contentPicture;
    image.value = value;
    switch (control->content) {
    case ControlContent::IconRef:
        DescribeRegisteredIcon(control->contentIcon, &image);
        break;
    case ControlContent::IconResource:
        DescribeIcon(control->contentID, &image);
        break;
    case ControlContent::Picture:
        DescribePicture(control->contentPicture, &image);
        break;
    case ControlContent::IconCode:
    case ControlContent::None:
        // An icon control names its icon by its value; other controls show none.
        if (iconKind)
            DescribeIcon(int16_t(control->value), &image);
        break;
    }
    return image;
}

// Reads an optional sign and the digits after it, and stops at the first other character: "12ab"
// gives 12, while "abc" and " 5" give 0. The text is a Pascal string, so the characters start at
// index 1.
long ReadNumberText(ConstStringPtr text) {
    size_t i = 1;
    const size_t n = text[0];
    bool negative = false;
    if (i <= n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t value = 0;
    // Capping at one above INT32_MAX after each digit keeps the sum from overflowing however many
    // digits follow. It also leaves room for the lowest negative number: "-9999999999" gives
    // -2147483648 and "9999999999" gives 2147483647.
    for (; i <= n && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t(INT32_MAX) + 1);
    value = negative ? -value : std::min<int64_t>(value, INT32_MAX);
    return long(value);
}

} // namespace

// ---- Texts ----------------------------------------------------------------------------------

void SetControlText(ControlRef control, const unsigned char* text) {
    if (!control || !HoldsText(control)) {
        Report("SetControlText() failed."_p, control ? errDataNotSupported : errUnknownControl);
        Draw1Control(control);
        return;
    }
    // Static text has its ParamText placeholders filled in before it is stored, so GetControlText
    // returns the filled-in text. The other kinds keep the text as given.
    Str255 shown;
    if (!text)
        shown[0] = 0;
    else if (control->proc == kControlStaticTextProc)
        SubstituteParamText(text, shown);
    else
        CopyString(text, shown);
    const std::string newText(reinterpret_cast<const char*>(shown + 1), shown[0]);
    // The same text written back keeps its selection; a new one puts the
    // insertion point at its end.
    if (newText != control->text) {
        control->text = newText;
        control->selStart = control->selEnd = int16_t(newText.size());
    }
    Draw1Control(control);
}

// The buffer must hold 256 bytes; a longer text, as a text view may have, is cut to 255
// characters. When the control is unsuitable the buffer is left untouched, so callers should set
// it beforehand.
void GetControlText(ControlRef control, unsigned char* text) {
    if (!control || !HoldsText(control)) {
        Report("GetControlText() failed."_p, control ? errDataNotSupported : errUnknownControl);
        return;
    }
    const size_t n = std::min<size_t>(control->text.size(), 255);
    text[0] = uint8_t(n);
    std::memcpy(text + 1, control->text.data(), n);
}

long GetControlTextAsNumber(ControlRef control) {
    // Starting from an empty string makes a failed read come out as 0.
    Str255 text = {0};
    GetControlText(control, text);
    return StringToNum(text);
}

long StringToNum(ConstStringPtr text) {
    return text ? ReadNumberText(text) : 0;
}

void SelectControlText(ControlRef control, unsigned short start, unsigned short end) {
    if (!control)
        return;
    const int size = int(control->text.size());
    // The start is limited first, so that the end can then be held between the start and the
    // text's length. For a text of 3 characters, 0 to 32767 selects all of it and 5 to 2 gives an
    // empty selection at 3. Nothing is redrawn here.
    control->selStart = int16_t(std::min<int>(start, size));
    control->selEnd = int16_t(std::clamp<int>(end, control->selStart, size));
}

// ---- Icons and pictures ---------------------------------------------------------------------

void SetControlIconRef(ControlRef control, IconRef icon) {
    if (!control)
        return;
    control->content = ControlContent::IconRef;
    control->contentIcon = icon;
    Draw1Control(control);
}

// Looks the code up among the registered icons. Either way contentCode keeps the code asked for,
// even while the note icon stands in. The change is recorded without a redraw.
void SetControlIconCode(ControlRef control, OSType code) {
    if (!control)
        return;
    // An icon that was never registered shows the default icon instead of
    // ending the program.
    if (IconRef icon = GetIconRef(code)) {
        control->content = ControlContent::IconRef;
        control->contentIcon = icon;
    } else {
        control->content = ControlContent::IconResource;
        control->contentID = kNoteIcon;
        control->contentIcon = nullptr;
    }
    control->contentCode = code;
    control->scaleIcon = true;
}

// Records the number without checking that the resource exists or that the control can show an
// icon; the callers below make the second check. A number that cannot be found shows up later as
// the note icon.
void SetControlIconResource(ControlRef control, int16_t resID) {
    if (!control)
        return;
    control->content = ControlContent::IconResource;
    control->contentID = resID;
}

void SetControlCIcon(ControlRef control, short resID) {
    if (!control || !TakesIcon(control)) {
        Report("SetControlCIcon() failed."_p, control ? errDataNotSupported : errUnknownControl);
        return;
    }
    SetControlIconResource(control, resID);
}

void SetControlIconSuite(ControlRef control, short resID) {
    if (!control || !TakesIcon(control)) {
        Report("SetControlIconSuite() failed."_p,
               control ? errDataNotSupported : errUnknownControl);
        return;
    }
    SetControlIconResource(control, resID);
}

// Works like SetControlCIcon, but redraws the control at once.
void SetBevelButton_ics8(ControlRef control, short resID) {
    if (!control || !TakesIcon(control)) {
        Report("SetBevelButton_ics8() failed."_p,
               control ? errDataNotSupported : errUnknownControl);
        return;
    }
    SetControlIconResource(control, resID);
    Draw1Control(control);
}

void SetBevelButton_icns(ControlRef control, short resID) {
    // The icon family is looked for before anything changes. A missing one is reported and the
    // control keeps its present look, where SetControlIconResource alone would lead to the note
    // icon.
    if (!ResGet(kIconFamilyType, resID, true)) {
        Report("GetIconSuite() failed."_p, resNotFound);
        return;
    }
    if (!control || !TakesIcon(control)) {
        Report("SetBevelButton_icns() failed."_p,
               control ? errDataNotSupported : errUnknownControl);
        return;
    }
    SetControlIconResource(control, resID);
    Draw1Control(control);
}

// The handle itself is stored and decoded only when the image is asked for, so it must stay valid
// as long as the control uses it. Errors go back as codes without a dialog, and the redraw is left
// to the caller.
OSErr SetBevelButtonPict(ControlRef control, PicHandle picture) {
    if (!control)
        return -1;
    if (!IsBevel(control))
        return OSErr(errDataNotSupported);
    control->content = ControlContent::Picture;
    control->contentPicture = picture;
    return noErr;
}

OSErr SetBevelButtonPictID(ControlRef control, short resID) {
    if (!control)
        return -1;
    if (!IsBevel(control))
        return OSErr(errDataNotSupported);
    control->content = ControlContent::Picture;
    control->contentPicture = nullptr;
    control->contentID = resID;
    return noErr;
}

OSErr SetControlPict(ControlRef control, PicHandle picture) {
    if (!control)
        return -1;
    OSErr err = noErr;
    // Picture controls take the handle directly; anything else goes through SetBevelButtonPict,
    // which refuses controls that are not bevel buttons.
    if (GetControlKind(control) == kControlKindPicture) {
        control->content = ControlContent::Picture;
        control->contentPicture = picture;
    } else {
        err = SetBevelButtonPict(control, picture);
    }
    // Drawing makes sense only if the control and its window are both visible; otherwise the new
    // picture is just recorded.
    if (err == noErr && IsControlVisible(control) && IsWindowVisible(GetControlOwner(control))) {
        if (!picture) {
            // Hiding and showing erases what the picture covered.
            HideControl(control);
            ShowControl(control);
        } else {
            Draw1Control(control);
        }
    }
    return err;
}

void SetIconAlignment(ControlRef control, short alignment) {
    if (BevelData(control, "SetIconAlignment() failed."_p))
        control->iconAlignment = alignment;
}

void SetIconOffset(ControlRef control, short h, short v) {
    // Point takes the vertical coordinate first, so the two arguments change places.
    if (BevelData(control, "SetIconOffset() failed."_p))
        control->iconOffset = Point{v, h};
}

void SetTextAlignment(ControlRef control, short alignment) {
    if (BevelData(control, "SetTextAlignment() failed."_p))
        control->textAlignment = alignment;
}

void SetTextPlacement(ControlRef control, short placement) {
    if (BevelData(control, "SetTextPlacement() failed."_p))
        control->textPlacement = placement;
}

void SetTextOffset(ControlRef control, short offset) {
    if (BevelData(control, "SetTextOffset() failed."_p))
        control->textOffset = offset;
}

// Registers an icon family under the program's own creator code, the same one GetIconRef below
// searches with, so that SetControlIconCode can find it. It gives up at once when there is no open
// current resource file.
OSErr RegisterIconCode(OSType code, short resID) {
    FSSpec spec;
    OSErr err = GetCurrentResourceFSSpec(&spec);
    if (err != noErr)
        return err;
    StoredResource* res = ResGet(kIconFamilyType, resID, false);
    if (!res)
        return resNotFound;
    // The registry keeps the decoded icon while it stays registered.
    IconRef icon = nullptr;
    err = RegisterIconData(&icon, ResData(res), ResSize(res), APPL.creator, code);
    if (err != noErr)
        return err;
    ReleaseIconRef(icon);
    return noErr;
}

IconRef GetIconRef(OSType code) {
    IconRef icon = nullptr;
    if (GetIconRef(APPL.creator, code, &icon) != noErr)
        return nullptr;
    // The reference is released before it is returned, so callers borrow it: it stays good while
    // the icon is registered, and they must not release it themselves.
    ReleaseIconRef(icon);
    return icon;
}

OSErr GetCurrentResourceFSSpec(FSSpec* out) {
    const ResFileRef current = ResCurrentFile();
    if (current < 0 || !ResFileIsOpen(current))
        return fnfErr;
    return FSSpecFromPath(ResFilePath(current), out);
}

// ---- Fonts ----------------------------------------------------------------------------------

void SetControlFont(ControlRef control) {
    if (!control)
        return;
    // Each flag tells which field of the font record counts: 1 the font, 4 the size, and in the
    // helpers below 8 the colour and 64 the justification. They are added with |=, so settings
    // made earlier by another helper stay in force.
    control->font.flags |= 1 | 4;
    control->font.font = genevaFONT;
    control->font.size = 9;
}

void SetControlFontColor(ControlRef control, RGBColor color) {
    if (!control)
        return;
    control->font.flags |= 8;
    control->font.foreColor = color;
}

void SetControlFontSize(ControlRef control, short size) {
    if (!control)
        return;
    control->font.flags |= 4;
    control->font.size = size;
}

void SetControlFontJustification(ControlRef control, short justification) {
    if (!control)
        return;
    control->font.flags |= 64;
    control->font.just = justification;
}

// ---- Text views -----------------------------------------------------------------------------

void SetTextViewText(ControlRef control, const char* text, int length, unsigned char) {
    if (!control || !text)
        return;
    // A read-only view is changed here and stays read-only: nothing but
    // the user's typing is refused by it.
    const size_t n = length < 0 ? std::strlen(text) : size_t(length);
    // The length counts bytes, and a negative one means the text ends at its zero byte. Unlike
    // SetControlText there is no limit of 255, and the insertion point goes to the start, even if
    // the text is the same as before.
    control->text.assign(text, n);
    control->selStart = control->selEnd = 0;
    Draw1Control(control);
}

// The length byte is passed on because a Pascal string need not end with a zero byte. A null text
// changes nothing.
void SetTextViewText(ControlRef control, const unsigned char* text) {
    if (text)
        SetTextViewText(control, reinterpret_cast<const char*>(text + 1), text[0], 1);
}

void SetTextViewFontJustification(ControlRef control, short justification, unsigned char) {
    SetControlFontJustification(control, justification);
}

void MakeTextViewTransparent(ControlRef control) {
    if (!control)
        return;
    static const EventTypeSpec kFocus[] = {{kEventClassControl, kEventControlSetFocusPart}};
    // The control is passed as the handler's user data, which is how TextViewEventHandler knows
    // whose selection to change.
    InstallControlEventHandler(control, NewEventHandlerUPP(TextViewEventHandler), 1, kFocus,
                               control, nullptr);
    control->transparent = true;
}

void MakeTextViewOpaque(ControlRef) {}

// When the focus leaves the view, the selection shrinks to its start: 3 to 9 becomes 3 to 3. The
// event is reported as not handled, so the usual focus handling still takes place.
OSStatus TextViewEventHandler(EventHandlerCallRef, EventRef event, void* userData) {
    auto* control = static_cast<ControlRef>(userData);
    if (event->eventClass == kEventClassControl && event->kind == kEventControlSetFocusPart &&
        event->part == kControlFocusNoPart && control)
        control->selEnd = control->selStart;
    return eventNotHandledErr;
}

void SetTextViewReadOnly(ControlRef control, bool readOnly) {
    if (control)
        control->readOnly = readOnly;
}

// ---- Other controls -------------------------------------------------------------------------

void SetWellDropTarget(ControlRef control, bool flag) {
    if (control)
        control->dropTarget = flag;
}

OSErr GetListBoxListHandle(ControlRef control, ListHandle* out) {
    if (!control || !out)
        return paramErr;
    // No list boxes are made here, so no control holds a list.
    *out = nullptr;
    return OSErr(errDataNotSupported);
}

ControlRef CreatePopupMenu(DialogRef dialog, short menuID, short refCon, short titleWidth,
                           const unsigned char* title) {
    Str255 shown;
    CopyString(title ? title : ""_p, shown);
    MenuRef menu = GetMenuHandle(menuID);
    // Item 0 stands for the menu's own title, used when the caller gives none.
    if (shown[0] == 0 && menu)
        GetMenuItemText(menu, 0, shown);
    // The caller gives no place; the pop-up goes at the dialog's top
    // left, as wide as its title and a menu column.
    const Rect bounds = {0, 0, 20, int16_t(std::max<int>(titleWidth, 0) + 160)};
    ControlRef control =
        NewControl(dialog, bounds, shown, 8, menuID, titleWidth, kControlPopupMenuProc, refCon);
    if (control) {
        control->value = 8;
        control->popupMenuID = menuID;
    }
    return control;
}

void SetControlPopupMenuHandle_(ControlRef control, MenuRef menu) {
    if (!control)
        return;
    // The range must follow the menu, so it is set together with it: a menu of 5 items gives 0 to
    // 5, and no menu gives 0 to 0.
    control->popupMenu = menu;
    SetControlMinimum(control, 0);
    SetControlMaximum(control, menu ? CountMenuItems(menu) : 0);
}

void DisposePopupMenu(MenuRef menu, short menuID) {
    // The menu leaves the menu list before it is disposed of, so the list does not keep a menu
    // that is gone. The removal goes by number and is done even when the handle is null.
    DeleteMenu(menuID);
    if (menu)
        DisposeMenu(menu);
}

// Appends to the text already there, so the string must be a valid Pascal string beforehand. Sizes
// from 1048576 bytes up are given in M, smaller ones in K. The tenths are cut off, not rounded:
// 1536 gives "1.5 K" and 1048575 gives "1023.9 K".
void AddBytesToString(long bytes, unsigned char* text) {
    const long unit = bytes >= 1048576 ? 1048576 : 1024;
    const long whole = bytes / unit;
    const long tenths = (bytes % unit) * 10 / unit;
    AddNumToString(int32_t(whole), text);
    AddCharToString('.', text);
    AddNumToString(int32_t(tenths < 0 ? -tenths : tenths), text);
    AddString(unit == 1024 ? " K"_p : " M"_p, text);
}

// The leading 6 is the Pascal length byte and must match the word. SetButtonTitle measures the
// same word as a literal of its own, so a change here must be made there too.
Str255 gButtonName = {6, 'S', 'e', 'l', 'e', 'c', 't'};
Str255 gCurrentSelectedFolder = {0};

void SetButtonTitle(ControlRef button, ConstStringPtr folderName, const Rect* rect, WindowRef) {
    // The full name is kept in the global; only the local copy is shortened to fit the button.
    CopyString(folderName ? folderName : ""_p, gCurrentSelectedFolder);
    Str255 name;
    CopyString(gCurrentSelectedFolder, name);
    // Widths depend on the current text settings, so the defaults are put in place for the
    // measuring and the former settings come back before the title is set.
    PushTextParams();
    DefaultTextParams();
    // What is left for the name is the button's width less the word, the quotes and one letter J
    // as a margin.
    const int room =
        (rect ? rect->right - rect->left : 0) - StringWidth("Select \"\""_p) - StringWidth("J"_p);
    if (StringWidth(name) > room) {
        // Cut at the end, with the ellipsis (Mac Roman 0xC9) in its width.
        static const unsigned char kEllipsis[] = {1, 0xC9};
        Str255 shown;
        do {
            // Lowering the length byte drops the last character. Each pass builds the shortened
            // name afresh, so there is one ellipsis at the end: "Documents" is tried as
            // "Document…", then "Documen…", until it fits.
            --name[0];
            CopyString(name, shown);
            AddString(kEllipsis, shown);
        } while (name[0] > 0 && StringWidth(shown) > room);
        CopyString(shown, name);
    }
    PopTextParams();
    Str255 title;
    CopyString(gButtonName, title);
    AddString(" \""_p, title);
    AddString(name, title);
    AddString("\""_p, title);
    SetControlTitle(button, title);
}

void DescribeControlImage(ControlRef control, DialogItem* item) {
    // The reference leads into the control's own stored image, which the next change of content
    // overwrites, so its parts are handed to the item straight away.
    const ControlImage& image = CurrentImage(control);
    item->iconNumber = image.iconNumber;
    item->image = image.pixels;
    item->imageWidth = image.width;
    item->imageHeight = image.height;
}
