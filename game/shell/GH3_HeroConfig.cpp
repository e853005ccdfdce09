/*
 * Runs the modal panel in which a hero's name, colours, keys and exits marker are set.
 * HeroFile::Configure fills a ConfigRun, and OpenPanel draws the panel into buildPMAP. From then
 * on backPMAP holds the empty panel, from which the text boxes are wiped, and savePMAP holds the
 * picture without it. RunPanel repeats Pass until the run has an outcome, then ClosePanel puts
 * backPMAP back and keeps or drops the edits. Edits go straight into the HeroFile, so cancelling
 * an existing hero means loading it again. The ConfigBox methods read configBOX.hero, which must
 * be set before the first of them draws.
 */
#include "game/shell/GH3_HeroConfig.h"

#include "engine/app/QN_Events.h"
#include "engine/app/QN_InputDevices.h"
#include "engine/app/QN_Keys.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_Startup.h"
#include "engine/app/QN_WidgetSupport.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_StartupGlobals.h"
#include "engine/core/QN_StrClasses.h"
#include "engine/core/QN_Strings.h"
#include "engine/core/QN_Time.h"
#include "engine/graphics/QN_ColorTables.h"
#include "engine/graphics/QN_ColorTypes.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/levels/QN_SpriteRects.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_Text.h"
#include "engine/platform/QN_Window.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_Sounds.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_Frames.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_Sound.h"
#include "game/model/GH3_SoundList.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_Fades.h"
#include "game/render/GH3_GameView.h"
#include "game/render/GH3_SpriteDraw.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_Lists.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_ThemedControls.h"

ConfigBox configBOX;
GH3Buttons* configButtons = nullptr;
GH3CheckList* configCheckList = nullptr;
// Set once configKeyRECT and heroColorRECT hold screen positions instead of places in the panel's
// picture.
uint8_t keyRectsMapped = 0;

namespace {

// The panel is centred on this point of the screen.
constexpr int16_t kPanelCentreH = 320;
constexpr int16_t kPanelCentreV = 200;
constexpr int16_t kButtonWidth = 80;
constexpr int16_t kDefaultsWidth = 88;
constexpr int16_t kButtonInset = 8;
constexpr int16_t kButtonGap = 4;
constexpr int16_t kButtonRise = 24;
constexpr int16_t kNameInset = 10;
constexpr int16_t kNameHeight = 26;
// The name box ends this far short of the panel's inset right edge.
constexpr int16_t kNameShortening = 112;
constexpr int16_t kSkillIndent = 42;
constexpr int16_t kSkillWidth = 128;
constexpr int16_t kSkillHeight = 16;
constexpr int16_t kCheckIndent = 16;
constexpr int16_t kCheckTop = 300; // a screen row, whatever the panel's size
constexpr int16_t kCheckSize = 16;
constexpr int16_t kShadowOffset = 8;
constexpr int16_t kNameTextSize = 24;
constexpr int16_t kSkillTextSize = 10;
constexpr int16_t kCaretWidth = 2;
constexpr int16_t kCaretHeight = 22;
// Counted from the left edge of the name box, not from the text, which itself starts 4 in: the
// caret so stands 2 pixels past the name's end.
constexpr int16_t kCaretGap = 6;
// The caret shows for 4 passes and hides for 5.
constexpr int8_t kCaretShown = 4;
constexpr int8_t kCaretLast = 8;
constexpr int16_t kTypedColourIndex = 105;
// A character is taken while the name is at most 30 characters and 127
// pixels wide.
constexpr uint8_t kMaxNameBeforeAppend = 30;
constexpr int16_t kMaxNameWidth = 127;
constexpr uint32_t kRefusedTicks = 10;
constexpr int8_t kHighlight = 32;
// The name's place in its box, and the selection's margin around it.
constexpr int16_t kNameIndent = 4;
constexpr int16_t kSelectionInset = 2;
constexpr RGBColor kSelectionRGB = {0xB4B4, 0xD5D5, 0xFFFF};
constexpr Point kPickerCorner = {320, 240}; // v, h
constexpr int16_t kVolume = 255;
constexpr uint8_t kNote = 60;
constexpr int32_t kReturnKey = 0x2400;
constexpr int32_t kEnterKey = 0x4C00;
constexpr int32_t kEscapeKey = 0x3500;
constexpr uint8_t kCodeDelete = 0x33;
constexpr uint8_t kCodeReturn = 0x24;
constexpr uint8_t kCodeEscape = 0x35;
constexpr uint8_t kCodeEnter = 0x4C;
// The modifier words the name takes keys with: none or Shift, with or
// without the button-up bit.
constexpr uint16_t kNameModifiers[] = {0, btnState, shiftKey, shiftKey | btnState};
constexpr uint16_t kEveryEvent = 0xFFFF;
constexpr int kPencils = 4;
constexpr const char* kWaitName = "Configure";
constexpr const char* kPartNames[kHeroColors] = {"shirt", "pants", "boots", "hair"};

// The values are list indices, so they must follow the order in which MakeButtons adds the
// buttons.
enum ConfigButtonIndex : short { kSaveButton, kCancelButton, kDefaultsButton };
// None keeps RunPanel looping; a refused name sets it back to None after Save was chosen.
enum class Outcome : uint8_t { None, Save, Cancel };

// One run of the panel.
struct ConfigRun {
    // 0 edits the hero that is already in the list, 1 names and makes a new one.
    int8_t mode = 0;
    // While set, typed keys go to the name, and Save or Return checks the name first.
    uint8_t nameEntry = 0;
    Outcome outcome = Outcome::None;
    uint8_t focus = 0; // 0 the button row, 1 the check box
    // A click asked for by pad or keyboard: handed to the list's CheckClick in a pass and cleared
    // after it.
    uint8_t buttonClick = 0;
    uint8_t checkClick = 0;
    // Cleared once at the opening; each focus tests only the value that
    // leaves it.
    int16_t direction[2] = {0, 0};
    // Set when Return or Escape chose the button; the pointer is then not moved to the main
    // buttons at the close.
    uint8_t keyboardUsed = 0;
    // Configure's argument at first, then the answer of the button row's CheckInputs in each pass
    // with the focus there.
    uint8_t alignMouse = 0;
    uint8_t cursorWasVisible = 0;
    // The name being typed. WriteName copies it to the hero's spec, which is what the drawing and
    // the caret measure.
    Str255 name = {0};
    int8_t caret = 0;
    int8_t selectedKey = -1;
    SndCommand2 pencil[kPencils];
    SndCommand2 eraser;
};

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

int16_t Height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

// Left and top count as inside, right and bottom do not: a box from 10 to 26 takes 10 to 25, so
// two boxes sharing an edge never both take a point.
bool Inside(Point p, const Rect& r) {
    return r.left <= p.h && p.h < r.right && r.top <= p.v && p.v < r.bottom;
}

void PlayAt(SndCommand2* sound, const Rect& where) {
    PlaySound_Stereo(sound, NextChan(), &where, kVolume, kNote, 0, 0);
}

// The colour of the typed name, when the main colour table is there.
void SetTypedColour() {
    // ctSize is the index of the last entry, one less than their number, hence <=. Without the
    // table the pen keeps the colour it had.
    if (mainCLUT && *mainCLUT && kTypedColourIndex <= (**mainCLUT).ctSize)
        RGBForeColor(&(**mainCLUT).ctTable[kTypedColourIndex].rgb);
}

void SetNameFont() {
    TextFont(chanceryFONT);
    TextSize(kNameTextSize);
    TextFace(kItalicStyle);
}

// Measures in the face and size DrawName uses, so that the caret, the selection and the width
// limit agree with the drawn text. The caller's port and text settings are put back.
int16_t NameWidth(ConstStringPtr name) {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    SetNameFont();
    const int16_t width = StringWidth(name);
    PopTextParams();
    PopPort();
    return width;
}

void ShowPointer() {
    if (!cursorVIS) {
        PlatformShowCursor();
        cursorVIS = 1;
    }
}

void DiscardInput() {
    PlatformFlushEvents(kInputEventsMask);
    FlushTaskKeys();
}

// ---- Opening -----------------------------------------------------------------------------

void LoadSounds(ConfigRun& run) {
    for (int i = 0; i < kPencils; ++i)
        LoadGHSound(&run.pencil[i], Str("Interface/Pencil %d", i));
    LoadGHSound(&run.eraser, "Interface/Eraser");
}

// Draws the panel's art at the corner of specPMAP and returns the rectangle it fills there. That
// rectangle is the source for DrawPanel and the space the key and colour boxes are first given in.
Rect PlacePanelPicture() {
    PushFile();
    SwitchFile(&grafxFILE);
    const Rect frame =
        PlacePicture_Point(FourCC("PICT"), "Hero Config"_p, specPMAP, 0, 0, nullptr, nullptr);
    PopFile();
    return frame;
}

// Only the corner comes from halving; the far edges add the full size, so an odd size loses no
// pixel. A 400 by 300 picture gives left 120, top 50, right 520, bottom 350.
Rect PanelOf(const Rect& frame) {
    Rect panel;
    panel.left = int16_t(kPanelCentreH - Width(frame) / 2);
    panel.top = int16_t(kPanelCentreV - Height(frame) / 2);
    panel.right = int16_t(panel.left + Width(frame));
    panel.bottom = int16_t(panel.top + Height(frame));
    return panel;
}

// Save and Cancel are laid out leftwards from the panel's right edge, Defaults from its left. With
// a panel from 120 to 520, Save spans 432 to 512, Cancel 348 to 428 and Defaults 128 to 216. The
// row's middle lies 24 above the panel's bottom.
void MakeButtons(const Rect& panel) {
    // One list for the program's life, made afresh by Init at every opening.
    static GH3Buttons buttons;
    configButtons = &buttons;
    configButtons->Init(0, &buttonSND, nullptr, 0);
    configButtons->srcPixMap = otherPMAP;
    configButtons->copyPixMap = buildPMAP;
    configButtons->backPixMap = backPMAP;
    configButtons->QuickClick(0);
    configButtons->Sticky(1);
    configButtons->TurnOff(1);
    const int16_t height = Height(buttonPICT[0]);
    const int16_t top = int16_t(panel.bottom - height / 2 - kButtonRise);
    Rect save = {top, int16_t(panel.right - kButtonInset - kButtonWidth), int16_t(top + height),
                 int16_t(panel.right - kButtonInset)};
    Rect cancel = {top, int16_t(save.left - kButtonGap - kButtonWidth), int16_t(top + height),
                   int16_t(save.left - kButtonGap)};
    Rect defaults = {top, int16_t(panel.left + kButtonInset), int16_t(top + height),
                     int16_t(panel.left + kButtonInset + kDefaultsWidth)};
    configButtons->Add(&save);
    configButtons->SetText(kSaveButton, "Save"_p);
    configButtons->Add(&cancel);
    configButtons->SetText(kCancelButton, "Cancel"_p);
    configButtons->Add(&defaults);
    configButtons->SetText(kDefaultsButton, "Defaults"_p);
    configButtons->autoFlush = 1;
}

void MakeCheckBox(const Rect& panel, uint8_t state) {
    static GH3CheckList checks;
    configCheckList = &checks;
    configCheckList->Init(0, &checkboxSND, nullptr, 0);
    configCheckList->srcPixMap = specPMAP;
    configCheckList->copyPixMap = buildPMAP;
    configCheckList->backPixMap = backPMAP;
    configCheckList->TurnOff(1);
    Rect box = {kCheckTop, int16_t(panel.left + kCheckIndent), int16_t(kCheckTop + kCheckSize),
                int16_t(panel.left + kCheckIndent + kCheckSize)};
    configCheckList->Add(&box);
    configCheckList->SetText(0, "Show Exits Marker"_p);
    // The box starts from the hero's own setting; Pass writes it back to the hero when the box is
    // clicked.
    configCheckList->SetState(0, state, 0);
}

// Moves the boxes in place, so it may run only once in the program's life. With the picture at 0
// and the panel's left at 120, a box at 30 goes to 150; a second run would push it to 270.
void MapBoxesToScreen(const Rect& frame, const Rect& panel) {
    if (keyRectsMapped)
        return;
    for (Rect& box : configKeyRECT)
        box = qn_sprite_rects::MapRect16(box, frame, panel);
    for (Rect& swatch : heroColorRECT)
        swatch = qn_sprite_rects::MapRect16(swatch, frame, panel);
    keyRectsMapped = 1;
}

// For a panel 400 wide at 120, 50 the name box is 400 - 20 - 112 = 268 wide, from 130 to 398, and
// runs from row 60 to 86. The skill box hangs directly below it, so a change of the name's height
// moves both.
void SetTextBoxes(const Rect& panel) {
    Rect& name = configBOX.nameRect;
    name.left = int16_t(panel.left + kNameInset);
    name.top = int16_t(panel.top + kNameInset);
    name.right = int16_t(name.left + Width(panel) - 2 * kNameInset - kNameShortening);
    name.bottom = int16_t(name.top + kNameHeight);
    Rect& skill = configBOX.skillRect;
    skill.left = int16_t(panel.left + kSkillIndent);
    skill.top = name.bottom;
    skill.right = int16_t(skill.left + kSkillWidth);
    skill.bottom = int16_t(skill.top + kSkillHeight);
}

// The panel and its shadow over the picture, inside the game view.
void DrawPanel(const Rect& frame, const Rect& panel) {
    // The shadow is drawn before the panel, which then covers it where the two overlap. Both are
    // clipped to viewRECT.
    Rect shadow = panel;
    shadow.left = int16_t(shadow.left + kShadowOffset);
    shadow.right = int16_t(shadow.right + kShadowOffset);
    shadow.top = int16_t(shadow.top + kShadowOffset);
    shadow.bottom = int16_t(shadow.bottom + kShadowOffset);
    spriteBLITS->copySpriteRGB(specPMAP, buildPMAP, nullptr, &frame, &shadow, &viewRECT, 1, 0,
                               nullptr, TempRGBA(32, 32, 32, 16), 0, 0, 0, nullptr, nullptr,
                               nullptr);
    spriteBLITS->copySprite(specPMAP, buildPMAP, nullptr, &frame, &panel, &viewRECT, 1, -1, nullptr,
                            nullptr, 0, 0, 0, nullptr);
}

// Also called again when a new hero's name was taken at the last moment. The boxes must be placed
// before anything is drawn in them, and the two whole-screen copies must stand on either side of
// DrawPanel.
void OpenPanel(HeroFile* hero, ConfigRun& run) {
    LoadSounds(run);
    const Rect frame = PlacePanelPicture();
    const Rect panel = PanelOf(frame);
    MakeButtons(panel);
    MapBoxesToScreen(frame, panel);
    SetTextBoxes(panel);
    MakeCheckBox(panel, hero->showExitMarker);
    configButtons->TurnOn(0);
    configCheckList->TurnOn(0);
    if (run.alignMouse)
        configButtons->AlignMouse();
    // Keeps the picture without the panel, for RedrawHero and for ClosePanel to put back.
    CopyBits(backPMAP, savePMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    DrawPanel(frame, panel);
    // Taken before the name, skill, colours and keys are drawn: DrawName and DrawSkill wipe their
    // boxes from this copy, so text already in it would show through the new.
    CopyBits(buildPMAP, backPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);

    configBOX.DrawName(0);
    configBOX.DrawSkill();
    for (int8_t part = 0; part < kHeroColors; ++part)
        configBOX.DrawColorBox(part);
    for (int8_t slot = 0; slot < kBoundKeys; ++slot)
        hero->DrawKey(slot, 0, 0);
    // Off for this first draw, since FlushToScreen_GH below brings the finished panel to the
    // screen.
    configButtons->autoFlush = 0;
    UpdateConfigButtons();
    configButtons->autoFlush = 1;

    // HERO borrows the profile's table by pointer, so that RedrawHero shows this profile's
    // colours. If the profile is dropped, HERO must be given another table, which ClosePanel sees
    // to.
    HERO.colorTable = hero->colorTable;
    RedrawHero();
    FlushToScreen_GH();
    ShowPointer();
    // Keys and clicks made before the panel was up must not act on it.
    DiscardInput();
}

// ---- The name ----------------------------------------------------------------------------

void WriteName(HeroFile* hero, ConfigRun& run) {
    CopyString(run.name, hero->spec.name);
}

// The whole word is compared, so one further bit, such as Command's, is enough to keep the key out
// of the name.
bool NameModifiers(uint16_t modifiers) {
    for (uint16_t allowed : kNameModifiers)
        if (modifiers == allowed)
            return true;
    return false;
}

// Control characters (arrows, function keys, Tab) would make an unreadable
// file name: they are refused as ':' is.
bool NameCharacter(uint8_t c) {
    // Codes from 0x80 up pass, so accented letters can be typed.
    return c != ':' && c >= 0x20 && c != 0x7F;
}

// Takes one key event into run.name, then into the hero's spec. Key repeats count, so a held
// Delete keeps erasing. Return, Enter and Escape are left to Pass.
void TypeName(HeroFile* hero, ConfigRun& run) {
    if ((theEVENT.what != keyDown && theEVENT.what != autoKey) ||
        !NameModifiers(theEVENT.modifiers))
        return;
    // The event's message has the character in its low byte and the key code in the next: 0x240D
    // is code 0x24 with character 0x0D.
    const uint8_t code = uint8_t(theEVENT.message >> 8);
    if (code == kCodeReturn || code == kCodeEscape || code == kCodeEnter)
        return;
    Rect caret;
    const uint8_t c = uint8_t(theEVENT.message & 0xFF);
    // A selected name goes whole: Delete erases it, a character takes its
    // place.
    if (configBOX.nameSelected && run.name[0] != 0 && (code == kCodeDelete || NameCharacter(c))) {
        configBOX.nameSelected = 0;
        // Delete leaves a length of 1 for the step below to take to 0; a character starts from 0
        // and becomes the whole name.
        run.name[0] = code == kCodeDelete ? 1 : 0;
    }
    if (code == kCodeDelete) {
        // The length is an unsigned byte: one less than 0 would make it 255.
        if (run.name[0] == 0)
            return;
        --run.name[0];
        configBOX.GetCaret(&caret);
        PlayAt(&run.eraser, caret);
        WriteName(hero, run);
        return;
    }
    // The limits are tested on the name before the character is added: a name of 30 still grows to
    // 31, and one of 31 is refused.
    if (run.name[0] > kMaxNameBeforeAppend || !NameCharacter(c) ||
        NameWidth(run.name) > kMaxNameWidth) {
        Beep();
        return;
    }
    AddCharToString(c, run.name);
    // The spec still has the old name here, so the sound comes from the spot where the new letter
    // will appear.
    configBOX.GetCaret(&caret);
    // The mask gives 0 to 3, which fits only while there are four pencils.
    PlayAt(&run.pencil[SubRandom() & 3], caret);
    WriteName(hero, run);
}

// A new hero's name is taken when it is not empty, the file system can
// hold it, and no hero file has it.
bool NameFree(ConstStringPtr name) {
    if (name[0] == 0 || FSCheckName(name) != noErr)
        return false;
    // UniqueHeroName gets a copy, and the name is free only if the copy comes back equal: a
    // changed one means the name as typed could not be used.
    Str255 unique;
    CopyString(name, unique);
    return UniqueHeroName(unique) == noErr && EqualStr(unique, name, true, true);
}

// The name is shown refused, and the name entry goes on.
void RefuseName(ConfigRun& run) {
    configBOX.nameSelected = 0;
    run.nameEntry = 1;
    PlayAt(&barrierSND[0], configBOX.nameRect);
    configBOX.DrawName(2);
    // The red name has to reach the screen before the sleep, or the wait would pass with nothing
    // to see. The next pass draws the name in its typing colour again.
    FlushToScreen_GH();
    SleepTicks(kRefusedTicks);
    run.outcome = Outcome::None;
}

// Accepting a name only ends the name entry. From the Save button the outcome is already Save, so
// the panel closes; from Return it is still None, and it takes a second Return to press Save.
void CheckName(ConfigRun& run) {
    configBOX.nameSelected = 0;
    if (NameFree(run.name)) {
        Rect caret;
        configBOX.GetCaret(&caret);
        PlayAt(&barrierSND[1], caret);
        run.nameEntry = 0;
        configBOX.DrawName(0);
        return;
    }
    RefuseName(run);
}

// ---- The colours -------------------------------------------------------------------------

void PickColour(HeroFile* hero, int8_t part) {
    Str255 name;
    CToPStr(kPartNames[part], name);
    // Puts the part's name in place of ^0, so part 0 asks for the shirt color.
    ParamText_(name, ""_p, ""_p, ""_p);
    Str255 prompt;
    SubstituteParamText("Choose ^0 color\xC9"_p, prompt);
    RGBColor colour;
    IndexToRGB_16(hero->colors[part], colour);
    RGBColor chosen = colour;
    // Each 16-bit channel keeps its top five bits: 0xFFFF becomes 31, so white is stored as 0x7FFF
    // and full red as 0x7C00. A cancelled picker leaves the stored colour alone.
    if (PlatformGetColor(kPickerCorner, prompt, colour, &chosen))
        hero->colors[part] =
            uint16_t((chosen.red >> 11) << 10 | (chosen.green >> 11) << 5 | (chosen.blue >> 11));
    configBOX.DrawColorBox(part);
    // The colours are worked out before the hero is redrawn, or he would show the former ones.
    hero->CalculateColors();
    RedrawHero();
}

// ---- The pass ----------------------------------------------------------------------------

void FollowPad(ConfigRun& run) {
    if (run.focus == 0) {
        run.alignMouse = configButtons->CheckInputs(&run.buttonClick, run.direction, 1);
        if (run.direction[0] == -1) {
            // The row gives up its current button as the check box becomes current, so that only
            // one of the two is highlighted.
            configButtons->Deselect();
            configCheckList->GoTo(0, 1);
            configCheckList->AlignMouse();
            run.focus = 1;
        }
    } else {
        configCheckList->CheckInputs(&run.checkClick, run.direction);
        if (run.direction[0] == 1) {
            // The focus returns to Defaults, the button at the check box's end of the row.
            configButtons->GoTo(kDefaultsButton, 1);
            configButtons->AlignMouse();
            run.focus = 0;
        }
    }
}

void RestoreDefaults(HeroFile* hero) {
    hero->DefaultKeys();
    hero->DefaultColors();
    for (int8_t slot = 0; slot < kBoundKeys; ++slot)
        hero->DrawKey(slot, 0, 1);
    for (int8_t part = 0; part < kHeroColors; ++part)
        configBOX.DrawColorBox(part);
    RedrawHero();
}

// The choice of Return or Escape: the button current and pressed on the
// next pass.
void ChooseByKey(ConfigRun& run, short button) {
    // Pass calls this after it has cleared buttonClick, so the flag lives on to the next pass. The
    // button is shown as current first, and CheckClick acts on it a pass later.
    configButtons->GoTo(button, 1);
    run.buttonClick = 1;
    run.keyboardUsed = 1;
}

void TakeClick(HeroFile* hero, ConfigRun& run) {
    // Once Save or Cancel has been taken, a click in the same pass must not open the colour picker
    // or a key capture on a closing panel.
    if (run.outcome != Outcome::None || !ClickEvent(&theMOUSE.h, &theMOUSE.v))
        return;
    configBOX.nameSelected = 0;
    // Keys still waiting are dropped, so that one pressed before the click is not taken as the
    // answer to what it opens.
    PlatformFlushEvents(keyDownMask);
    FlushTaskKeys();
    for (int8_t part = 0; part < kHeroColors; ++part) {
        if (Inside(theMOUSE, heroColorRECT[part])) {
            PickColour(hero, part);
            return;
        }
    }
    const int8_t box = KeyBoxAt(theMOUSE);
    if (box >= 0)
        CaptureKeys(hero, box, &run.selectedKey);
}

// One turn of the panel: read input, move the focus, type, act on buttons and keys, then draw.
// GetEvent must come first because TypeName reads the event it leaves in theEVENT.
void Pass(HeroFile* hero, ConfigRun& run) {
    ModalWaitPass(kWaitName, ModalStage::AwaitPress);
    GetEvent(kEveryEvent, nullptr);
    HandleInputs();
    FollowPad(run);
    if (run.nameEntry)
        TypeName(hero, run);

    // Set when Save has checked the name in this pass. A Return in the same pass would otherwise
    // check a refused name again, or press Save a second time for an accepted one.
    bool nameChecked = false;
    switch (configButtons->CheckClick(run.buttonClick, nullptr)) {
    case kCancelButton:
        run.outcome = Outcome::Cancel;
        break;
    case kDefaultsButton:
        RestoreDefaults(hero);
        break;
    case kSaveButton:
        // Set before the check, because a refusal puts the outcome back to None.
        run.outcome = Outcome::Save;
        if (run.nameEntry) {
            CheckName(run);
            nameChecked = true;
        }
        break;
    default:
        break;
    }
    // Cleared before Return and Escape are looked at, since they raise it for the next pass.
    run.buttonClick = 0;
    if (!nameChecked) {
        if (configCheckList->CheckClick(run.checkClick, nullptr) == 0)
            hero->showExitMarker = uint8_t(configCheckList->GetState(0));
        if (KeyEvent(kReturnKey, -1) || KeyEvent(kEnterKey, -1)) {
            if (run.nameEntry)
                CheckName(run);
            else
                ChooseByKey(run, kSaveButton);
        }
    }
    run.checkClick = 0;
    // Tested after Return, so that with both in one pass Cancel is the button left current.
    if (KeyEvent(kEscapeKey, -1) || heroINPUT.escape)
        ChooseByKey(run, kCancelButton);
    UpdateConfigButtons();
    TakeClick(hero, run);
    if (run.nameEntry) {
        // DrawCaret only paints. The caret vanishes in its hidden passes because DrawName wipes
        // the box each time, so the name must be drawn first.
        configBOX.DrawName(1);
        configBOX.DrawCaret(run.caret);
    }
}

// The passes until the player saves or cancels.
void RunPanel(HeroFile* hero, ConfigRun& run) {
    ModalWaitBegin(kWaitName);
    while (run.outcome == Outcome::None) {
        StartTicks();
        Pass(hero, run);
        // A request to quit counts as Cancel, unless this pass has already settled the outcome.
        if (ModalWaitQuitAsked() && run.outcome == Outcome::None)
            run.outcome = Outcome::Cancel;
        WaitTicks(1);
    }
    ModalWaitEnd(kWaitName);
    configBOX.nameSelected = 0;
}

// ---- Closing -----------------------------------------------------------------------------

// A new hero whose file could not be made leaves the hero chosen before,
// so that HERO never keeps the dropped profile's table. One whose name was
// found taken, even as his file reached the folder, is kept to be named
// again (the player has been told): false then.
bool SaveNewHero(HeroFile* hero) {
    Str255 used = {0};
    Str255 name;
    CopyString(hero->spec.name, name);
    const OSErr err = NewHeroFile(hero, name, 1, used);
    if (err == dupFNErr)
        return false;
    // The list entry is found by the name NewHeroFile reports in used, not by the one typed.
    if (err == noErr)
        heroLIST.SelectEntryString(used, 1);
    // After a success this is the new hero; after another error the selection has not moved, and
    // the earlier hero is chosen again.
    SelectHero(heroLIST.selection);
    return true;
}

// Closes the panel and acts on its outcome: false, with the panel taken
// down but the hero kept, when a new hero must be named again.
bool ClosePanel(HeroFile* hero, ConfigRun& run) {
    for (SndCommand2& pencil : run.pencil)
        DisposeSound(&pencil);
    // Done for each outcome, and before a reopening too: OpenPanel saves backPMAP afresh and would
    // otherwise keep the old panel as part of the picture.
    CopyBits(savePMAP, backPMAP, &mainRECT, &mainRECT, srcCopy, nullptr);
    if (run.outcome == Outcome::Save && run.mode == 0) {
        if (heroLIST.selection >= 0 && heroLIST.selection < heroLIST.Size()) {
            // The selection is a row of the sorted list, and sort turns it into the slot used by
            // the other arrays: row 2 with sort[2] = 5 means table[5] and skill[5].
            const short slot = heroLIST.sort[heroLIST.selection];
            // The colours are copied into the list's own table, so the list does not depend on the
            // profile's.
            if (heroLIST.table[slot] && hero->colorTable)
                CopyLookupTable(hero->colorTable, heroLIST.table[slot]);
            heroLIST.skill[slot] = hero->skill;
        }
        hero->SavePrefs();
    } else if (run.outcome == Outcome::Save) {
        // Leaves before the pointer and the main buttons are restored, since the panel is about to
        // open again.
        if (!SaveNewHero(hero))
            return false;
    } else if (run.mode == 0) {
        // Loading the hero again discards the edits made in place, and HERO is then given the
        // table the hero has after the load.
        hero->Load(nullptr, -1, 0);
        HERO.colorTable = hero->colorTable;
    } else {
        // A cancelled new hero is dropped, so the earlier one is selected again and HERO lets go
        // of the dropped table.
        SelectHero(heroLIST.selection);
    }
    // Hides the pointer only if it was hidden at the opening, so the caller gets it back as it
    // was.
    if (!run.cursorWasVisible && cursorVIS) {
        PlatformHideCursor();
        cursorVIS = 0;
    }
    PlatformFlushEvents(kInputEventsMask);
    FlushInputs();
    if (run.alignMouse && !run.keyboardUsed && mainButtons)
        mainButtons->AlignMouse();
    if (gamePLAY && gamePAUSE)
        RefreshPauseScreen();
    return true;
}

} // namespace

// ---- The boxes ---------------------------------------------------------------------------

void ConfigBox::DrawName(int8_t state) {
    // State 0 draws the name in black, 1 in the typing colour and 2 in the red of a refusal. The
    // clip keeps a long name inside its box, and the port, clip and text settings are restored at
    // the end.
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    const Rect clip = GetPortClipRect();
    ClipRect(&nameRect);
    CopyBits(backPMAP, buildPMAP, &nameRect, &nameRect, srcCopy, nullptr);
    SetNameFont();
    if (nameSelected && hero->spec.name[0] != 0) {
        // Two pixels of margin around the text: with the box at 130 and a name 50 wide, the text
        // runs from 134 to 184 and the selection from 132 to 186.
        const Rect selection = {
            int16_t(nameRect.top + kSelectionInset), int16_t(nameRect.left + kSelectionInset),
            int16_t(nameRect.bottom - kSelectionInset),
            int16_t(nameRect.left + kNameIndent + NameWidth(hero->spec.name) + kSelectionInset)};
        RGBForeColor(&kSelectionRGB);
        PaintRect(&selection);
        RGBForeColor(&blackRGB);
    }
    MoveTo(int16_t(nameRect.left + kNameIndent), int16_t(nameRect.top + Height(nameRect) / 2 + 5));
    if (state == 1)
        SetTypedColour();
    else if (state == 2)
        RGBForeColor(&redRGB);
    DrawString(hero->spec.name);
    RGBForeColor(&blackRGB);
    ClipRect(&clip);
    PopTextParams();
    PopPort();
}

void ConfigBox::GetCaret(Rect* out) {
    if (!out)
        return;
    // Follows the name in the hero's spec: with the box at 130 and a name 50 wide the caret spans
    // 186 to 188.
    out->left = int16_t(nameRect.left + NameWidth(hero->spec.name) + kCaretGap);
    out->top = nameRect.top;
    out->right = int16_t(out->left + kCaretWidth);
    out->bottom = int16_t(out->top + kCaretHeight);
}

void ConfigBox::DrawCaret(int8_t& counter) {
    Rect caret;
    GetCaret(&caret);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    const Rect clip = GetPortClipRect();
    ClipRect(&nameRect);
    if (counter < kCaretShown)
        PaintRect(&caret);
    ClipRect(&clip);
    PopPort();
    counter = counter >= kCaretLast ? 0 : int8_t(counter + 1);
}

void ConfigBox::DrawSkill() {
    PushPort();
    SetPort_(buildPMAP, nullptr);
    PushTextParams();
    CopyBits(backPMAP, buildPMAP, &skillRect, &skillRect, srcCopy, nullptr);
    TextFont(genevaFONT);
    TextFace(kBoldStyle);
    TextSize(kSkillTextSize);
    MoveTo(int16_t(skillRect.left + 6), int16_t(skillRect.top + Height(skillRect) / 2 + 2));
    SetTypedColour();
    // A skill outside the table of names leaves the box wiped and empty.
    if (hero->skill >= 0 && hero->skill < kSkillLevels)
        DrawString(PStr(kSkillNames[hero->skill]));
    RGBForeColor(&blackRGB);
    PopTextParams();
    PopPort();
}

void ConfigBox::DrawColorBox(int8_t part) {
    if (part < 0 || part >= kHeroColors)
        return;
    // One pixel is left free on each side, so the swatch's edge in the panel's art stays. The old
    // colour needs no wiping, as the paint covers the same area.
    Rect swatch = heroColorRECT[part];
    swatch.left = int16_t(swatch.left + 1);
    swatch.top = int16_t(swatch.top + 1);
    swatch.right = int16_t(swatch.right - 1);
    swatch.bottom = int16_t(swatch.bottom - 1);
    RGBColor colour;
    IndexToRGB_16(hero->colors[part], colour);
    PushPort();
    SetPort_(buildPMAP, nullptr);
    RGBForeColor(&colour);
    PaintRect(&swatch);
    RGBForeColor(&blackRGB);
    PopPort();
}

// Draws both lists for one pass. The current button is drawn pressed when clicked, plain while the
// mouse is held down elsewhere, and highlighted otherwise; the check box follows the same rule.
void UpdateConfigButtons() {
    for (short i = 0; i < configButtons->Size(); ++i) {
        if (i != configButtons->Current())
            configButtons->Draw(i);
        else if (configButtons->Clicked(i))
            configButtons->DrawClicked(i, 0);
        else if (configButtons->MouseDown())
            configButtons->Draw(i);
        else
            configButtons->DrawButton(i, kHighlight);
    }
    // The check list's own Draw draws nothing: the box is drawn here.
    for (short i = 0; i < configCheckList->Size(); ++i) {
        const bool current = i == configCheckList->Current();
        if (current && configCheckList->Clicked(i))
            configCheckList->DrawClicked(i, 0);
        else
            configCheckList->DrawCheckbox(i, current && !configCheckList->MouseDown() ? kHighlight
                                                                                      : 0);
    }
}

void RedrawHero() {
    // The old hero is wiped from savePMAP, the picture without the panel, so this works only after
    // OpenPanel has filled it. The area reaches down to the bottom of the view, below his own
    // rectangle.
    Rect area = HERO.drawRect;
    area.bottom = viewRECT.bottom;
    CopyBits(savePMAP, buildPMAP, &area, &area, srcCopy, nullptr);
    DrawHero2();
}

// ---- The screen --------------------------------------------------------------------------

void HeroFile::Configure(int8_t mode, uint8_t alignMouse) {
    ConfigRun run;
    run.mode = mode;
    run.nameEntry = mode == 1 ? 1 : 0;
    run.alignMouse = alignMouse;
    run.cursorWasVisible = cursorVIS;
    CopyString(spec.name, run.name);
    // Set before OpenPanel, whose drawing of name, skill and colours reads the hero through
    // configBOX.
    configBOX.hero = this;
    // A new hero's proposed name starts selected, so the first character typed replaces it whole.
    configBOX.nameSelected = run.nameEntry;
    OpenPanel(this, run);
    RunPanel(this, run);
    // A name found taken as the new hero's file was made is refused as the
    // name check refuses one, and the panel takes another.
    while (!ClosePanel(this, run)) {
        CopyString(spec.name, run.name);
        OpenPanel(this, run);
        // Besides showing the name in red, this sets the outcome from Save back to None; without
        // that RunPanel would return at once and the same name would be tried again.
        RefuseName(run);
        RunPanel(this, run);
    }
}
