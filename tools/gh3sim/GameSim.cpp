#include "tools/gh3sim/GameSim.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "engine/app/QN_Demo.h"
#include "engine/app/QN_Events.h"
#include "engine/app/QN_ModalWait.h"
#include "engine/app/QN_Screens.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_Pictures.h"
#include "engine/graphics/QN_PixMaps.h"
#include "engine/levels/QN_Level.h"
#include "engine/levels/QN_SpriteRects.h"
#include "engine/platform/QN_AppleEvents.h"
#include "engine/platform/QN_Clock.h"
#include "engine/platform/QN_Events.h"
#include "engine/platform/QN_FileIO.h"
#include "engine/platform/QN_FileSystem.h"
#include "engine/platform/QN_FolderProblems.h"
#include "engine/platform/QN_GameWindowState.h"
#include "engine/platform/QN_MacRoman.h"
#include "engine/platform/QN_Offscreen.h"
#include "engine/platform/QN_Platform.h"
#include "engine/platform/QN_PlatformDialogs.h"
#include "engine/platform/QN_ProgramEnd.h"
#include "engine/platform/QN_Window.h"
#include "engine/platform/headless/QN_HeadlessEvents.h"
#include "game/bosses/GH3_Morgrath.h"
#include "game/ending/GH3_Story.h"
#include "game/hero/GH3_HeroMainScreen.h"
#include "game/mechanisms/GH3_DayNight.h"
#include "game/model/GH3_DataFiles.h"
#include "game/model/GH3_GameClock.h"
#include "game/model/GH3_GameState.h"
#include "game/model/GH3_HeroFile.h"
#include "game/model/GH3_Input.h"
#include "game/model/GH3_PlayState.h"
#include "game/model/GH3_Prefs.h"
#include "game/model/GH3_Resources.h"
#include "game/model/GH3_RoomIdentity.h"
#include "game/model/GH3_SpriteMoves.h"
#include "game/model/ObjectModel.h"
#include "game/render/GH3_GameView.h"
#include "game/rooms/GH3_ObjectListing.h"
#include "game/shell/GH3_DemoFiles.h"
#include "game/shell/GH3_DevTools.h"
#include "game/shell/GH3_GameScreen.h"
#include "game/shell/GH3_GameScreens.h"
#include "game/shell/GH3_HeroRoster.h"
#include "game/shell/GH3_LogicTick.h"
#include "game/shell/GH3_Main.h"
#include "game/shell/GH3_MainScreen.h"
#include "game/shell/GH3_TickTrace.h"
#include "tools/ToolFiles.h"

extern Level mainLEVEL;

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// The hero's bindings by name, in binding order.
const char* const kBindingNames[kBoundKeys] = {"left", "right", "up",   "down",  "action",
                                               "duck", "jump",  "warp", "weapon"};

const std::map<std::string, uint8_t> kNamedKeys = {
    {"esc", 0x35},       {"return", 0x24},     {"space", 0x31},     {"tab", 0x30},
    {"option", 0x3A},    {"cmd", 0x37},        {"shift", 0x38},     {"caps", 0x39},
    {"leftarrow", 0x7B}, {"rightarrow", 0x7C}, {"downarrow", 0x7D}, {"uparrow", 0x7E},
};

int BindingIndex(const std::string& name) {
    for (int i = 0; i < kBoundKeys; ++i)
        if (name == kBindingNames[i])
            return i;
    return -1;
}

bool IsLetterOrDigit(const std::string& name) {
    return name.size() == 1 &&
           ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9'));
}

// "click@H,V": the point in game-picture coordinates (0-639, 0-479).
bool ParseClickPoint(const std::string& name, Point* at) {
    const std::string prefix = "click@";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string rest = name.substr(prefix.size());
    const size_t comma = rest.find(',');
    if (comma == std::string::npos)
        return false;
    char* end = nullptr;
    const std::string hText = rest.substr(0, comma);
    const std::string vText = rest.substr(comma + 1);
    if (hText.empty() || vText.empty())
        return false;
    const long h = std::strtol(hText.c_str(), &end, 10);
    if (*end != '\0' || h < 0 || h > 639)
        return false;
    const long v = std::strtol(vText.c_str(), &end, 10);
    if (*end != '\0' || v < 0 || v > 479)
        return false;
    at->h = int16_t(h);
    at->v = int16_t(v);
    return true;
}

bool IsClick(const std::string& name) {
    Point at;
    return name == "click" || ParseClickPoint(name, &at);
}

bool KnownKey(const std::string& name) {
    return BindingIndex(name) >= 0 || kNamedKeys.count(name) != 0 || IsLetterOrDigit(name) ||
           IsClick(name);
}

// The key code of the main keyboard's key with that character.
uint8_t KeyCodeOfChar(char c) {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (PlatformCharForKey(code, 0) == uint8_t(c))
            return code;
    return 0xFF;
}

uint8_t KeyCodeOfIndex(int index) {
    for (uint8_t code = 0; code < 0x80; ++code)
        if (KeyIndexOfKeyCode(code) == index)
            return code;
    return 0xFF;
}

uint8_t KeyCodeOf(const std::string& name) {
    const int binding = BindingIndex(name);
    if (binding >= 0)
        return KeyCodeOfIndex(uint8_t(heroFILE.keyNums[uint32_t(binding)]));
    const auto named = kNamedKeys.find(name);
    if (named != kNamedKeys.end())
        return named->second;
    return KeyCodeOfChar(name[0]);
}

// Why a --record name is refused, or empty: a control character (C0, DEL
// or C1) would be a key press in the name dialog (a line feed, a tab, a
// delete), not a letter, and the demo would be saved under another name.
// The characters are shown as escapes.
std::string RecordNameRefusal(const std::string& name) {
    std::string shown;
    std::string first;
    for (size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        unsigned code = byte < 0x20 || byte == 0x7F ? byte : 0;
        const bool c1 = byte == 0xC2 && i + 1 < name.size() &&
                        static_cast<unsigned char>(name[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(name[i + 1]) <= 0x9F;
        if (c1)
            code = static_cast<unsigned char>(name[++i]);
        if (code == 0 && byte != 0) {
            shown += name[i];
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "U+%04X", code);
        if (first.empty())
            first = escape;
        shown += std::string("<") + escape + ">";
    }
    if (first.empty())
        return "";
    return "--record \"" + shown + "\": a demo's name cannot hold a control character (" + first +
           ")";
}

bool ParseNumber(const std::string& text, long low, long high, long* out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || value < low || value > high)
        return false;
    *out = value;
    return true;
}

// HH:MM or HH:MM:SS, each field in its range.
bool ParseClockTime(const std::string& text, Time* out) {
    const long highs[3] = {23, 59, 59};
    long fields[3] = {0, 0, 0};
    size_t from = 0;
    int n = 0;
    for (; n < 3; ++n) {
        const size_t colon = text.find(':', from);
        const std::string field = text.substr(from, colon - from);
        if (field.empty() || field.size() > 2 || !std::isdigit(uint8_t(field[0])) ||
            !ParseNumber(field, 0, highs[n], &fields[n]))
            return false;
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    if (n < 1 || n > 2)
        return false;
    Time::Set(out, int8_t(fields[0]), int8_t(fields[1]), int8_t(fields[2]));
    return true;
}

std::string Utf8(ConstStringPtr text) {
    return PascalToUtf8(text);
}

void ToPascal(const std::string& utf8, StringPtr out) {
    const std::string mac = Utf8ToMacRoman(utf8);
    out[0] = uint8_t(mac.size() > 255 ? 255 : mac.size());
    std::memcpy(out + 1, mac.data(), out[0]);
}

// ---- One run ------------------------------------------------------------------------------

struct Session {
    const SimOptions* options = nullptr;
    std::FILE* out = nullptr;
    std::vector<std::string> calls;
    std::set<uint8_t> held;
    const Screen* shownScreen = nullptr;
    // Words of the key script taken so far: one per logic tick, across the
    // screens, and one per pass of a modal wait.
    uint32_t tick = 0;
    // Passes of the modal wait under way in the tick that runs, and passes
    // answered for want of a script word.
    uint32_t modalPasses = 0;
    uint32_t unscriptedPasses = 0;
    bool buttonHeld = false;
    uint16_t shownRoomNum = 0;
    std::string shownRoomName;
    bool roomShown = false;
    size_t dialogsShown = 0;
    bool endedByTicks = false;
    // Logic ticks played, without a modal wait's passes.
    uint32_t logicTicks = 0;
    bool startShown = false;
    // The room's objects as the run left them (--objects).
    std::vector<std::string> objects;
    bool objectsTaken = false;
    std::vector<uint16_t> picture;
    // Set once a modal wait outlives its script: --png keeps the picture of
    // the wait's last scripted pass, not what follows its answer.
    bool pictureHeld = false;
    // --dialog-png: the last picture presented while the last dialog was
    // open, or, when none was, the one presented before it began (a help
    // box draws itself into it); and the dialogs shown at the last picture.
    std::vector<uint16_t> dialogPicture;
    size_t dialogsAtPicture = 0;
    // The exit the hero left fromRoom by: the room's id, the marker's cell
    // there, the id of the room entered.
    int16_t fromId = 0;
    int32_t exitCell = -1;
    int16_t toId = 0;
    // --demos with --main: the folder the main screen's demo chooser lists.
    bool mainDemos = false;
    FSSpec mainDemoFolder = {0, 0, {0}};
    // --record: whether the recording was saved, under its name or another.
    bool recordingSaved = false;
};

Session* session = nullptr;

// The hero's health when full (SimOptions::fullHealth).
constexpr uint8_t kFullSimHealth = 100;

void CollectCall(const char* call, void*) {
    session->calls.emplace_back(call);
}

// A dialog began since the last picture: that picture is the one shown
// as it opened.
void NoteDialogPicture() {
    Session& s = *session;
    const size_t dialogs = PlatformShownDialogs().size();
    if (dialogs != s.dialogsAtPicture && !s.picture.empty())
        s.dialogPicture = s.picture;
    s.dialogsAtPicture = dialogs;
}

// The picture as presented: buildPMAP's 16-bit rows, copied row by row.
void KeepPicture(void*) {
    const PixMap* map = buildPMAP ? *buildPMAP : nullptr;
    if (!map || !map->baseAddr || map->pixelSize != 16 || session->pictureHeld)
        return;
    NoteDialogPicture();
    const int width = std::min(kWidth, map->bounds.right - map->bounds.left);
    const int height = std::min(kHeight, map->bounds.bottom - map->bounds.top);
    session->picture.assign(size_t(kWidth) * kHeight, 0);
    const auto* base = reinterpret_cast<const uint8_t*>(map->baseAddr);
    for (int y = 0; y < height; ++y)
        std::memcpy(&session->picture[size_t(y) * kWidth],
                    base + size_t(y) * size_t(PixMapRowBytes(map)), size_t(width) * 2);
    if (PlatformDialogRunning())
        session->dialogPicture = session->picture;
}

// A picture is composed and presented on every pass with --draw; with
// --png alone only on the pass of the last tick.
bool PictureWanted() {
    return !session->options->png.empty() || !session->options->dialogPng.empty() ||
           session->options->draw;
}

// The presented picture is copied only for a file that will be written:
// --draw alone composes and presents, and keeps nothing.
void KeepPicturesAsked() {
    const bool asked = !session->options->png.empty() || !session->options->dialogPng.empty();
    SetPresentedFrameProc(asked ? KeepPicture : nullptr, nullptr);
}

// Command, Shift, Caps Lock, Option and Control, left and right.
bool IsModifierKey(uint8_t code) {
    return code >= 0x37 && code <= 0x3E;
}

// Holds the keys given and releases the others (and the button). Modifiers
// go down before the other keys, so a key's event carries them.
void HoldKeys(const std::set<uint8_t>& wanted) {
    if (session->buttonHeld) {
        HeadlessMouseUp();
        session->buttonHeld = false;
    }
    for (uint8_t code : std::set<uint8_t>(session->held))
        if (!wanted.count(code)) {
            HeadlessKeyUp(code);
            session->held.erase(code);
        }
    for (bool modifiers : {true, false})
        for (uint8_t code : wanted)
            if (IsModifierKey(code) == modifiers && !session->held.count(code)) {
                HeadlessKeyDown(code);
                session->held.insert(code);
            }
}

// A click word: "click@H,V" first moves the pointer so that the game's
// virtual mouse (theMOUSE, moved by the pointer's movement each logic tick)
// comes to (H, V); then the button goes down for this tick or pass. Outside
// game capture (the main screen, the choosers and panels) the pointer itself
// is the mouse: it goes to (H, V) of the picture.
void Click(const std::string& name) {
    Point at;
    if (ParseClickPoint(name, &at)) {
        if (PlatformIsCaptureMode())
            HeadlessMouseMove(at.h - theMOUSE.h, at.v - theMOUSE.v);
        else
            SetMouse(Point{at.v, at.h});
    }
    if (!session->buttonHeld) {
        HeadlessMouseDown();
        session->buttonHeld = true;
    }
}

// Holds the keys of the script's word (from 1) and releases the others;
// a click in the word presses the button.
void PressKeysOfTick(uint32_t tick) {
    std::set<uint8_t> wanted;
    std::vector<std::string> clicks;
    if (const std::vector<std::string>* names = session->options->keys.At(tick))
        for (const std::string& name : *names) {
            if (IsClick(name))
                clicks.push_back(name);
            else
                wanted.insert(KeyCodeOf(name));
        }
    HoldKeys(wanted);
    for (const std::string& name : clicks)
        Click(name);
}

// A wait still open this many passes after its script ran out is stuck.
constexpr uint32_t kMaxUnscriptedPasses = 1000;

// A modal wait's pass takes the script's next word, counted in --ticks.
// Past the script (or the ticks) the wait is answered as a player would:
// everything let go, then Return and the button pressed, then let go, then
// Escape, by turns; a pass awaiting the release lets go whatever the script
// holds.
void ModalPass(ModalStage stage, const char* name, void*) {
    Session& s = *session;
    if (stage == ModalStage::Begin || stage == ModalStage::End) {
        std::fprintf(s.out, "# modal %s%s\n", stage == ModalStage::End ? "end " : "", name);
        return;
    }
    ++s.modalPasses;
    const uint32_t word = s.tick + 1 + s.modalPasses;
    const bool scripted = word <= s.options->ticks && word <= s.options->keys.Length();
    if (stage == ModalStage::AwaitRelease) {
        HoldKeys({});
        return;
    }
    if (scripted) {
        PressKeysOfTick(word);
        return;
    }
    s.pictureHeld = s.pictureHeld || !s.options->png.empty();
    if (++s.unscriptedPasses > kMaxUnscriptedPasses) {
        std::fprintf(s.out, "# modal stuck %s\n", name);
        std::fflush(s.out);
        PlatformExit(kSimFailed);
    }
    if (s.unscriptedPasses % 2 == 1) {
        HoldKeys({});
        return;
    }
    // Return and the button, then Escape for a wait (a chooser with nothing
    // to choose) that they leave open.
    if (s.unscriptedPasses % 4 == 0) {
        HoldKeys({KeyCodeOf("esc")});
        return;
    }
    HoldKeys({KeyCodeOf("return")});
    HeadlessMouseDown();
    s.buttonHeld = true;
}

std::string DialogText(const DialogFrame& frame) {
    for (const DialogItem& item : frame.items)
        if ((item.kind == DialogItemKind::StaticText || item.kind == DialogItemKind::TextView) &&
            !item.text.empty()) {
            // One trace line each: the text's line breaks are written as \r.
            std::string text;
            for (char c : MacRomanToUtf8(item.text))
                text += c == '\r' ? std::string("\\r") : std::string(1, c);
            return text;
        }
    return "";
}

std::string DefaultButton(const DialogFrame& frame) {
    for (const DialogItem& item : frame.items)
        if (item.kind == DialogItemKind::PushButton && item.isDefault)
            return MacRomanToUtf8(item.text);
    return "";
}

void ReportEvents(bool withRoom) {
    Session& s = *session;
    const Screen* current = GetCurrentScreen();
    if (current && current != s.shownScreen) {
        std::fprintf(s.out, "# screen %s\n", Utf8(current->name).c_str());
        s.shownScreen = current;
        s.roomShown = false;
    }
    const std::string room = Utf8(levelNAME);
    if (withRoom && (!s.roomShown || levelNUM != s.shownRoomNum || room != s.shownRoomName)) {
        std::fprintf(s.out, "# room \"%s\" %u\n", room.c_str(), unsigned(levelNUM));
        // A room where the entry found no place for the hero plays without him.
        const Rect& start = heroSTART.rect;
        if (start.bottom <= start.top || start.right <= start.left)
            std::fprintf(s.out, "# warning no start marker\n");
        s.roomShown = true;
        s.shownRoomNum = levelNUM;
        s.shownRoomName = room;
    }
    const std::vector<DialogRecord>& dialogs = PlatformShownDialogs();
    for (; s.dialogsShown < dialogs.size(); ++s.dialogsShown) {
        const DialogRecord& record = dialogs[s.dialogsShown];
        const size_t n = s.dialogsShown;
        const std::string button = !record.tookDefault && n < s.options->answers.size()
                                       ? s.options->answers[n].button
                                       : DefaultButton(record.first);
        std::fprintf(s.out, "# dialog \"%s\" %s\n", DialogText(record.first).c_str(),
                     button.c_str());
    }
}

void ReportStart() {
    Session& s = *session;
    if (s.startShown || s.options->fromRoom.empty())
        return;
    const Rect& r = heroSTART.rect;
    std::fprintf(s.out, "# start %d %d %d %d %d %d\n", int(r.top), int(r.left), int(r.bottom),
                 int(r.right), int(heroSTART.facing), int(heroSTART.action));
    s.startShown = true;
}

void BeforePass(void*) {
    ReportEvents(GetCurrentScreen() == &gameSCREEN);
    ReportStart();
}

// What the hero's exit and door steps leave for the room entry: the room
// he left, the pending marker and target, the marker's cell as the action
// cell, and through a door the came-through-door flag.
void SetPendingExit(void*) {
    const Session& s = *session;
    const int marker = s.options->exitMarker;
    heroFILE.info.prevRoom = s.fromId;
    heroFILE.info.exitPiece = int16_t(marker);
    heroFILE.info.exitCode = s.toId;
    HERO.cell = s.exitCell;
    HERO.viaDoor = marker >= 1792 && marker <= 1799 ? 1 : 0;
}

// The id of a built-in room and the first cell of its marker layer holding
// the marker; false when the room cannot be read or lacks the marker.
bool FindExitCell(ConstStringPtr name, int marker, int16_t* id, int32_t* cell) {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    Level room;
    room.SetCryptKey(builtInCryptKEY);
    const OSErr err = room.Load_Resource(0, 0, 1, name);
    PopFile();
    *id = room.resID;
    *cell = -1;
    for (long c = 0; err == noErr && c < room.NumPieces() && *cell < 0; ++c)
        if (room.GetPiece(8, c) == uint16_t(marker))
            *cell = int32_t(c);
    room.Dispose();
    return *cell >= 0;
}

int16_t RoomId(ConstStringPtr name) {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    dataPARAMS.reportErrors = 0;
    void* block = nullptr;
    Str255 lookup;
    CopyString(name, lookup);
    short id = 0;
    LoadData(&block, kLevelType, lookup, &id);
    DisposeData(&block);
    PopFile();
    return id;
}

void TakeObjects(Session& s) {
    if (!s.options->objects || s.objectsTaken)
        return;
    s.objects = ListRoomObjects();
    s.objectsTaken = true;
}

void PrintTickLine() {
    Session& s = *session;
    const Rect& r = HERO.rect;
    std::fprintf(s.out, "%u act=%d frame=%d rect=%d,%d,%d,%d speed=%d,%d health=%d",
                 unsigned(s.tick), int(HERO.action), int(HERO.frameIndex), int(r.top), int(r.left),
                 int(r.bottom), int(r.right), int(HERO.hSpeed), int(HERO.vSpeed), int(HERO.health));
    if (s.options->view) {
        short h = 0, v = 0;
        mainLEVEL.GetXY(&h, &v);
        std::fprintf(s.out, " view=%d,%d", int(h), int(v));
    }
    if (s.options->clock)
        std::fprintf(s.out, " clock=%02d:%02d:%02d day=%d", int(gameTIME.hour),
                     int(gameTIME.minute), int(gameTIME.second), int(heroFILE.day));
    if (s.options->trace) {
        std::fputs(" |", s.out);
        for (const std::string& call : s.calls)
            std::fprintf(s.out, " %s", call.c_str());
    }
    std::fputc('\n', s.out);
    s.calls.clear();
}

// The fight's end as a sword gives it: the greeting is over, the final
// boss is off his throne on the hero's floor, and his health goes to 0.
void StageDefeat(Session& s) {
    if (!MORGRATH.on) {
        std::fputs("# warning no final boss\n", s.out);
        return;
    }
    StoryMode(0);
    ClearStoryText();
    inputsLOCK = 0;
    MORGRATH.toggle = 1;
    const short w = short(MORGRATH.rect.right - MORGRATH.rect.left);
    const short dh = short(HERO.rect.left + (HERO.rect.right - HERO.rect.left) / 2 + 96 - w / 2 -
                           MORGRATH.rect.left);
    const short dv = short(HERO.rect.bottom - MORGRATH.rect.bottom);
    OffsetSprite(MORGRATH, dh, dv);
    qn_sprite_rects::OffsetRect16(&MORGRATH.realRect, dh, dv);
    MG_Health(int8_t(-100), 0);
}

void AfterTick(void*) {
    Session& s = *session;
    if (s.endedByTicks)
        return;
    // The tick's own word, then its modal passes' words.
    s.tick += 1 + s.modalPasses;
    ++s.logicTicks;
    s.modalPasses = 0;
    s.unscriptedPasses = 0;
    ReportEvents(GetCurrentScreen() == &gameSCREEN);
    PrintTickLine();
    if (s.options->objectsEach && GetCurrentScreen() == &gameSCREEN)
        for (const std::string& line : ListRoomObjects())
            std::fprintf(s.out, "%s\n", line.c_str());
    // The end screen closes by itself after a key: with --png its passes are
    // all drawn, so that the picture kept is its last one, not a game's.
    if (!s.options->png.empty() && GetCurrentScreen() == &endSCREEN)
        SetPicturesDrawn(true);
    if (s.options->ending && s.tick == 1) {
        morgrathDEFEAT = 1;
        gameOVER = 1;
    }
    if (s.options->defeat && s.tick == 1)
        StageDefeat(s);
    if (s.options->fullHealth && HERO.alive)
        HERO.health = kFullSimHealth;
    // The next tick's keys, before the pass that reads them fetches its
    // event, so a key's event and its place in the key map arrive together.
    PressKeysOfTick(s.tick + 1);
    if (s.tick >= s.options->ticks) {
        s.endedByTicks = true;
        // The pass of the last tick draws the picture --png writes.
        if (!s.options->png.empty())
            SetPicturesDrawn(true);
        TakeObjects(s);
        // A game opened from the main screen ends, and then the main screen.
        if (s.options->mainScreen)
            applQUIT = 1;
        CloseScreen();
    }
}

void BeforeMainPass(void*) {
    ReportEvents(false);
    if (session->endedByTicks)
        applQUIT = 1;
}

void AfterMainTick(void*) {
    // The main screen finds the user's demo folder each time it opens; its
    // first tick runs before it takes any event.
    if (session->mainDemos)
        UseDemoFolder(session->mainDemoFolder);
    AfterTick(nullptr);
}

// Saves the picture as a PNG file: the encoder's or the save's error.
OSErr WritePicture(const std::vector<uint16_t>& picture, const std::string& path) {
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(kWidth) * kHeight * 3);
    for (uint16_t p : picture)
        for (int shift : {10, 5, 0}) {
            const uint32_t c = (p >> shift) & 31;
            rgb.push_back(uint8_t(c << 3 | c >> 2));
        }
    return tools::WritePNGFile(rgb, kWidth, kHeight, path);
}

// Writes a picture for --png or --dialog-png; false when it fails, said.
bool WritePng(const std::vector<uint16_t>& picture, const std::string& path) {
    if (picture.empty()) {
        std::fprintf(stderr, "gh3sim: cannot write %s: no picture was drawn\n", path.c_str());
        return false;
    }
    const OSErr err = WritePicture(picture, path);
    if (err != noErr)
        std::fprintf(stderr, "gh3sim: %s\n", tools::CannotWrite(path, err).c_str());
    return err == noErr;
}

// --png and --dialog-png; a dialog that began after the last picture opened
// over it.
bool WritePictures(const SimOptions& options) {
    if (!options.png.empty() && !WritePng(session->picture, options.png))
        return false;
    if (options.dialogPng.empty())
        return true;
    if (PlatformShownDialogs().size() != session->dialogsAtPicture)
        session->dialogPicture = session->picture;
    if (session->dialogPicture.empty()) {
        std::fprintf(stderr, "gh3sim: no dialog's picture for %s\n", options.dialogPng.c_str());
        return false;
    }
    return WritePng(session->dialogPicture, options.dialogPng);
}

// Whether a custom levels file holds a room of that name: the first that
// does, as the game's recording and playback find it, is left open as
// levelsFILE.
bool CustomRoomExists(ConstStringPtr name) {
    PushFile();
    const OSErr err = OpenCustomLevelsHolding(name);
    PopFile();
    return err == noErr;
}

bool RoomExists(ConstStringPtr name) {
    PushFile();
    SwitchFile(&gh3LevelsFILE);
    const uint8_t report = dataPARAMS.reportErrors;
    const uint8_t searchAll = dataPARAMS.searchAllFiles;
    dataPARAMS.reportErrors = 0;
    dataPARAMS.searchAllFiles = 0;
    void* block = nullptr;
    const OSErr err = LoadData_Name(&block, kLevelType, name);
    DisposeData(&block);
    dataPARAMS.reportErrors = report;
    dataPARAMS.searchAllFiles = searchAll;
    PopFile();
    return err == noErr;
}

std::string configFolder;
// The user's data folder as the environment named it before the scratch
// folder's took its place (see PrepareSimProcess); never made here.
std::string userDataFolder;

// The scratch folder's XDG data home, where the run's data folder lies.
std::string ScratchDataHome() {
    return configFolder + "/share";
}

// Makes a folder the run reads and writes (--demos, --heroes) where it is
// missing: empty, or why it cannot be had, in the save's words (a file in
// its way, a folder that refused it).
std::string MakeRunFolder(const std::string& folder) {
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return {};
    const int error = made ? made.value() : ENOTDIR;
    const std::string inTheWay = PlatformFolderPathProblem(folder);
    if ((error == ENOTDIR || error == EEXIST) && !inTheWay.empty())
        return inTheWay;
    return FileErrorReason(ErrnoToOSErr(error));
}

// The user's custom levels, which the game reads and never writes, seen
// from the scratch data folder through a link, so a run plays them as the
// game would; without them the start-up makes an empty folder there.
void LinkUserCustomLevels() {
    namespace fs = std::filesystem;
    const fs::path levels = fs::path(userDataFolder) / "GH3 Custom Levels";
    std::error_code ec;
    if (userDataFolder.empty() || fs::symlink_status(levels, ec).type() == fs::file_type::not_found)
        return;
    const fs::path data = fs::path(ScratchDataHome()) / "gravenhold3";
    fs::create_directories(data, ec);
    fs::create_symlink(levels, data / "GH3 Custom Levels", ec);
}

// The build's test heroes, which it makes beside gh3sim.
std::string TestHeroesFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : (exe.parent_path() / "Test Heroes").string();
}

// The named profile of "GH3 Heroes", else of the build's "Test Heroes",
// played from a copy in the scratch folder: the game may save it as it
// would, and the player's file is never written. False when it cannot be
// found or read, with why: the file's path and the reason in words.
bool LoadHero(const std::string& name, const std::string& heroes, std::string* why) {
    Str255 pascal;
    ToPascal(name, pascal);
    const std::string fileName = FSDiskName(pascal);
    std::string path = (heroes.empty() ? userDataFolder + "/GH3 Heroes" : heroes) + "/" + fileName;
    // A hero the user lacks may be one of the build's; one neither has is
    // told missing from the user's folder.
    std::error_code exists;
    if (heroes.empty() && !std::filesystem::exists(path, exists) && !TestHeroesFolder().empty() &&
        std::filesystem::exists(TestHeroesFolder() + "/" + fileName, exists))
        path = TestHeroesFolder() + "/" + fileName;
    const auto refuse = [&](const std::string& reason) {
        *why = path + ": " + reason;
        return false;
    };
    // With --heroes the profile is played in place; the copy has a folder of
    // its own, so that no name a hero may have is a folder of the scratch
    // folder's ("share", "gravenhold3").
    const std::string copyFolder = configFolder + "/Hero";
    const std::string copy = heroes.empty() ? copyFolder + "/" + fileName : path;
    std::error_code ec;
    if (heroes.empty())
        std::filesystem::create_directories(copyFolder, ec);
    if (!std::filesystem::is_regular_file(path, ec)) {
        // What is there, or in the way, as a read of it answers.
        std::vector<uint8_t> bytes;
        return refuse(tools::ReadFailure(path, ReadWholeFile(path, bytes)));
    }
    if (heroes.empty() && !std::filesystem::copy_file(
                              path, copy, std::filesystem::copy_options::overwrite_existing, ec))
        return refuse("it cannot be copied to play (" + ec.message() + ")");
    CloseFile(&heroFILE);
    if (const OSErr err =
            FSSpecFromPath(std::filesystem::absolute(copy, ec).string(), &heroFILE.spec);
        err != noErr)
        return refuse(FileErrorReason(err));
    // One larger than any profile is not opened, which would read it whole.
    if (const OSErr err = CheckHeroFileSize(&heroFILE); err != noErr)
        return refuse(HeroFileErrorReason(err));
    if (const OSErr err = OpenFile(&heroFILE, 0, 1, 0); err != noErr)
        return refuse(FileErrorReason(err == -1 ? mapReadErr : err));
    if (const OSErr err = heroFILE.Load(nullptr, -1, 0); err != noErr)
        return refuse(HeroFileErrorReason(err));
    return true;
}

// A new hero of the skill, as the roster makes one: his lives are counted
// from a record of his own (no orbs), not from what heroFILE held before, and
// nothing an earlier run of this process found (treasure, walls, secrets)
// is his.
void NewTemporaryHero(int skill) {
    heroFILE.New(int8_t(skill));
    heroFILE.heroData.DeleteChildren();
    HeroFile fresh;
    fresh.New(int8_t(skill));
    heroFILE.maxLives = fresh.CalculateLives();
    heroFILE.temporary = 1;
}

void ApplyOptions(const SimOptions& o) {
    PREFS.Reset();
    PREFS.option[Preferences::kEnhancedFPS] = uint8_t(o.efps);
    PREFS.option[Preferences::kSkipFrames] = uint8_t(o.skip);
    PREFS.option[Preferences::kShowIntros] = 0;
    mainSEED = o.seed;
    PlatformResetDialogScript();
    for (const SimAnswer& answer : o.answers) {
        std::vector<DialogStep> steps;
        if (!answer.text.empty())
            steps.push_back(DialogStep::Type(Utf8ToMacRoman(answer.text)));
        steps.push_back(DialogStep::ClickTitle(Utf8ToMacRoman(answer.button)));
        PlatformQueueDialogAnswer(steps);
    }
}

// A folder of the user's copied into the existing folder to, for the run,
// as the game lists it: one level deep. Each file is copied, a link to one
// through the link, as the game reads it; each folder, a link to one
// included, becomes an empty folder of its name, since the game passes
// folders by and never looks inside them (a link to the folder itself would
// otherwise copy it over and over). What cannot be read (a pipe, a link to
// nothing, a file the user may not read) is left out, as the listings leave
// it out, and the copy goes on past it.
void CopyUserFolder(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code walk;
    for (fs::directory_iterator item(from, walk), end; !walk && item != end; item.increment(walk)) {
        const fs::path copy = fs::path(to) / item->path().filename();
        std::error_code ignored;
        const fs::file_status status = item->status(ignored);
        if (fs::is_directory(status))
            fs::create_directory(copy, ignored);
        else if (fs::is_regular_file(status))
            fs::copy_file(item->path(), copy, ignored);
    }
}

// The scratch copy to of a folder of the user's, made afresh for the run:
// an earlier run's copy removed, then, when the user has the folder from,
// it copied (CopyUserFolder). Whether from was copied.
bool CopyUserFolderAfresh(const std::string& from, const std::string& to) {
    std::error_code ec;
    std::filesystem::remove_all(to, ec);
    if (from.empty() || !std::filesystem::is_directory(from, ec))
        return false;
    std::filesystem::create_directories(to, ec);
    CopyUserFolder(from, to);
    return true;
}

// The user's heroes folder copied into the scratch data folder, which
// PrepareSimProcess made the data folder: the main screen may write
// profiles as it would. With heroes (--heroes) the scratch folder's heroes
// folder is that folder itself (made when missing), read and written.
void UseScratchHeroes(const std::string& heroes) {
    const std::string data = ScratchDataHome() + "/gravenhold3";
    const std::string to = data + "/GH3 Heroes";
    std::error_code ec;
    if (heroes.empty()) {
        if (!CopyUserFolderAfresh(userDataFolder + "/GH3 Heroes", to))
            std::filesystem::create_directories(to, ec);
        return;
    }
    // An earlier run's heroes go; the custom levels the start-up found stay.
    std::filesystem::remove_all(to, ec);
    std::filesystem::create_directories(heroes, ec);
    std::filesystem::create_directories(data, ec);
    std::filesystem::create_directory_symlink(std::filesystem::absolute(heroes, ec), to, ec);
}

// The user's demo folder copied into the scratch data folder, where the
// main screen finds it as the game finds the user's: its chooser lists the
// user's demos and the samples the folder lacks, which the screen adds as
// the game does, and a demo recorded there is saved into the copy. Without
// a user's folder the screen makes the scratch one, samples and all.
void UseScratchDemos() {
    CopyUserFolderAfresh(userDataFolder.empty() ? std::string() : userDataFolder + "/GH3 Demos",
                         ScratchDataHome() + "/gravenhold3/GH3 Demos");
}

// The previous hero, made at the default skill when the folder lacks it.
void ChoosePreviousHero(const std::string& name) {
    prevHERO[0] = 0;
    if (name.empty())
        return;
    Str255 pascal;
    ToPascal(name, pascal);
    const std::string fileName = FSDiskName(pascal);
    std::error_code ec;
    if (!std::filesystem::exists(PlatformUserDataFolder() + "/GH3 Heroes/" + fileName, ec)) {
        HeroFile hero;
        hero.New(1);
        Str255 used = {0};
        if (NewHeroFile(&hero, pascal, 1, used) == noErr)
            CopyString(used, pascal);
    }
    CopyString(pascal, prevHERO);
}

int RunSimMain(Session& s) {
    const SimOptions& options = *s.options;
    UseScratchHeroes(options.heroes);
    // With --demos the chooser lists that folder instead (AfterMainTick).
    if (options.demos.empty())
        UseScratchDemos();
    ChoosePreviousHero(options.hero);
    SetTickTraceProc(CollectCall, nullptr);
    SetGamePassProc(BeforePass, nullptr);
    SetLogicTickProc(AfterTick, nullptr);
    SetModalWaitProc(ModalPass, nullptr);
    SetMainPassProc(BeforeMainPass, nullptr);
    SetMainTickProc(AfterMainTick, nullptr);
    KeepPicturesAsked();
    SetPicturesDrawn(options.draw || !options.dialogPng.empty());
    // The scratch preferences are new on every run, and the handbook a first
    // run opens would take the script's first words: the run starts as a
    // returning player's.
    prefsNEW = 0;
    PressKeysOfTick(1);
    OpenScreen(&mainSCREEN, 0);
    SetPicturesDrawn(true);
    SetTickTraceProc(nullptr, nullptr);
    SetGamePassProc(nullptr, nullptr);
    SetLogicTickProc(nullptr, nullptr);
    SetModalWaitProc(nullptr, nullptr);
    SetMainPassProc(nullptr, nullptr);
    SetMainTickProc(nullptr, nullptr);
    SetPresentedFrameProc(nullptr, nullptr);
    HoldKeys({});
    ReportEvents(false);
    std::fprintf(s.out, "# end %s\n", s.endedByTicks ? "ticks" : "closed");
    std::fflush(s.out);
    return kSimOK;
}

bool recordDemo = false;
uint8_t (*gameSaveDemo)() = nullptr;

// The game's demo saving, which the recording's name answers: the name
// dialog follows whatever dialogs the game showed before it (a help box),
// at the game's close or wherever the game ends the recording. The dialog
// takes NAME (cut to 31 characters); a name no file can have is refused and
// the nearest one that can proposed, and taken; a name the folder holds is
// refused and asked again, answered with the first free "NAME 2",
// "NAME 3"…: a recording is never lost to its name. A quit signal, which
// ends every dialog, keeps the recording under the same name without one.
uint8_t SaveRecordedDemo() {
    if (PlatformQuitSignalled()) {
        Str255 name;
        ToPascal(session->options->record, name);
        const uint8_t saved = SaveDemoAs(name);
        session->recordingSaved = session->recordingSaved || saved;
        return saved;
    }
    const DialogStep ok = DialogStep::ClickTitle("OK");
    const std::string typed = Utf8ToMacRoman(session->options->record);
    PlatformQueueDialogAnswer({DialogStep::Type(typed), ok});
    Str255 name;
    ToPascal(session->options->record, name);
    name[0] = uint8_t(name[0] > 31 ? 31 : name[0]);
    if (FSNameRefusal(name)) {
        PlatformQueueDialogAnswer({ok}); // the refusal
        PlatformQueueDialogAnswer({ok}); // its proposal
        Str63 safe;
        FSSafeName(name, safe);
        CopyString(safe, name);
    }
    Str255 free;
    CopyString(name, free);
    FreeDemoName(free);
    if (!EqualStr(free, name, true, true)) {
        PlatformQueueDialogAnswer({ok}); // "already exists"
        // The proposal, selected, is deleted first: a field at its limit
        // takes no typing over a selection.
        PlatformQueueDialogAnswer(
            {DialogStep::Press(kKeyCodeDelete),
             DialogStep::Type(std::string(reinterpret_cast<const char*>(free + 1), free[0])), ok});
    }
    const uint8_t saved = gameSaveDemo ? gameSaveDemo() : 0;
    session->recordingSaved = session->recordingSaved || saved;
    return saved;
}

// The game screen as the main screen opens it: recorded from its opening
// with --record, and saved at its close.
void OpenSimGame() {
    if (recordDemo) {
        gameSaveDemo = APPL.hooks.SaveDemo;
        APPL.hooks.SaveDemo = SaveRecordedDemo;
        mainDEMO.Record();
    }
    OpenScreen(&gameSCREEN, 0);
    if (recordDemo && mainDEMO.GetState() == kDemoRecording)
        APPL.SaveDemo();
    if (recordDemo) {
        mainDEMO.Stop();
        mainDEMO.Reset();
        APPL.hooks.SaveDemo = gameSaveDemo;
    }
    recordDemo = false;
    demoCUSTOM = 0;
}

// The themed controls' sheet, which the main screen loads as it opens:
// a game opened without it would draw its help boxes' buttons from nothing.
void LoadControlsSheet() {
    PushFile();
    SwitchFile(&grafxFILE);
    PlacePicture_Point(FourCC("PICT"), "Buttons"_p, guiPMAP, 0, 0, nullptr, nullptr);
    PlacePicture_Point(FourCC("PICT"), "Buttons (alpha)"_p, GetPixMapAlpha(guiPMAP), 0, 0, nullptr,
                       nullptr);
    PopFile();
}

// One game screen opened by open, reported; an exit status.
int RunSimScreen(Session& s, void (*open)()) {
    const SimOptions& options = *s.options;
    if (PictureWanted())
        LoadControlsSheet();
    SetTickTraceProc(CollectCall, nullptr);
    SetGamePassProc(BeforePass, nullptr);
    SetLogicTickProc(AfterTick, nullptr);
    SetModalWaitProc(ModalPass, nullptr);
    KeepPicturesAsked();
    SetPicturesDrawn(options.draw || !options.dialogPng.empty());
    // The first tick's keys are held as the game opens, which drops the
    // events of keys pressed before it.
    PressKeysOfTick(1);
    open();
    SetPicturesDrawn(true);
    SetTickTraceProc(nullptr, nullptr);
    SetGamePassProc(nullptr, nullptr);
    SetLogicTickProc(nullptr, nullptr);
    SetModalWaitProc(nullptr, nullptr);
    SetPresentedFrameProc(nullptr, nullptr);
    SetFirstRoomProc(nullptr, nullptr);
    HoldKeys({});

    ReportEvents(false);
    TakeObjects(s);
    for (const std::string& line : s.objects)
        std::fprintf(s.out, "%s\n", line.c_str());
    std::fprintf(s.out, "# end %s\n", s.endedByTicks ? "ticks" : "closed");
    std::fflush(s.out);
    return WritePictures(options) ? kSimOK : kSimFailed;
}

// The polygon check, its passes driven by the script: the first word is
// held as it opens, each pass takes the next; past the script a key ends it.
int RunSimPolygonTests(Session& s) {
    SetModalWaitProc(ModalPass, nullptr);
    KeepPicturesAsked();
    PressKeysOfTick(1);
    PolygonTests();
    SetModalWaitProc(nullptr, nullptr);
    SetPresentedFrameProc(nullptr, nullptr);
    HoldKeys({});
    std::fprintf(s.out, "# end %s\n", s.unscriptedPasses > 0 ? "ticks" : "closed");
    std::fflush(s.out);
    if (!s.options->png.empty() && !WritePng(s.picture, s.options->png))
        return kSimFailed;
    return kSimOK;
}

void PlayChosenDemo() {
    PlayDemo();
}

// Said after the alert of a demo refused: the run's one job failed.
void NotPlayed(const std::string& demo) {
    std::fprintf(stderr, "gh3sim: the demo \"%s\" was not played\n", demo.c_str());
}

// The run's demo folder: --demos (made when missing), else a scratch copy
// of the user's demo folder, or of the data folder's samples when the user
// has none. False, said, when it cannot be used.
bool UseSimDemoFolder(const SimOptions& o) {
    std::error_code ec;
    std::string folder = o.demos;
    if (folder.empty()) {
        folder = configFolder + "/GH3 Demos";
        std::string from = userDataFolder + "/GH3 Demos";
        std::string data;
        if (!std::filesystem::is_directory(from, ec) && homeFOLD.GetPath(&data) == noErr)
            from = data + "/GH3 Demos";
        if (!CopyUserFolderAfresh(from, folder))
            std::filesystem::create_directories(folder, ec);
    } else {
        if (const std::string why = MakeRunFolder(folder); !why.empty()) {
            std::fprintf(stderr, "gh3sim: cannot use the demo folder %s: %s\n", folder.c_str(),
                         why.c_str());
            return false;
        }
        folder = std::filesystem::absolute(folder, ec).lexically_normal().string();
    }
    FSSpec spec;
    if (FSSpecFromPath(folder, &spec) == noErr && UseDemoFolder(spec) == noErr)
        return true;
    std::fprintf(stderr, "gh3sim: the demo folder cannot be used\n");
    return false;
}

void RemoveConfigFolder() {
    std::error_code ec;
    if (!configFolder.empty())
        std::filesystem::remove_all(configFolder, ec);
}

} // namespace

// ---- Options ------------------------------------------------------------------------------

const std::vector<std::string>* KeyScript::At(uint64_t tick) const {
    const auto run = std::lower_bound(runs.begin(), runs.end(), tick,
                                      [](const Run& r, uint64_t t) { return r.lastTick < t; });
    return tick >= 1 && run != runs.end() ? &run->names : nullptr;
}

bool ParseKeyScript(const std::string& script, KeyScript* keys, std::string* error) {
    keys->runs.clear();
    uint64_t lastTick = 0;
    size_t at = 0;
    while (at < script.size()) {
        while (at < script.size() && std::isspace(uint8_t(script[at])))
            ++at;
        if (at < script.size() && script[at] == '#') {
            at = script.find('\n', at);
            if (at == std::string::npos)
                break;
            continue;
        }
        if (at >= script.size())
            break;
        size_t end = at;
        while (end < script.size() && !std::isspace(uint8_t(script[end])) && script[end] != '#')
            ++end;
        std::string word = script.substr(at, end - at);
        at = end;
        long repeat = 1;
        const size_t star = word.find('*');
        if (star != std::string::npos) {
            if (!ParseNumber(word.substr(star + 1), 1, 1000000, &repeat)) {
                *error = "bad repeat in key word \"" + word + "\"";
                return false;
            }
            word.resize(star);
        }
        std::vector<std::string> names;
        if (word != ".") {
            size_t from = 0;
            for (;;) {
                const size_t plus = word.find('+', from);
                const std::string name = word.substr(from, plus - from);
                if (!KnownKey(name)) {
                    *error = "unknown key \"" + name + "\"";
                    return false;
                }
                names.push_back(name);
                if (plus == std::string::npos)
                    break;
                from = plus + 1;
            }
        }
        lastTick += uint64_t(repeat);
        keys->runs.push_back({std::move(names), lastTick});
    }
    return true;
}

namespace {

// What the value of an option that names something names; null for the
// other options.
const char* NamedByOption(const std::string& option) {
    static const struct {
        const char* option;
        const char* named;
    } kNamed[] = {
        {"--data", "a folder"},        {"--heroes", "a folder"},    {"--demos", "a folder"},
        {"--png", "a file"},           {"--dialog-png", "a file"},  {"--keys-file", "a file"},
        {"--room", "a room's name"},   {"--from", "a room's name"}, {"--hero", "a hero's name"},
        {"--record", "a demo's name"}, {"--play", "a demo's name"}};
    for (const auto& n : kNamed)
        if (option == n.option)
            return n.named;
    return nullptr;
}

} // namespace

bool ParseSimArgs(int argc, char** argv, SimOptions* o, std::string* error) {
    // --help anywhere asks for the usage, as in the other tools: never the
    // value of an option before it, nor refused for a mistake elsewhere.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            o->help = true;
            return true;
        }
    }
    bool hasSkill = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool takesValue = arg != "--trace" && arg != "--view" && arg != "--objects" &&
                                arg != "--main" && arg != "--draw" && arg != "--training" &&
                                arg != "--clock" && arg != "--ending" && arg != "--defeat" &&
                                arg != "--polygon-tests" && arg != "--objects-each" &&
                                arg != "--custom";
        if (takesValue && i + 1 >= argc) {
            *error = arg + " needs a value";
            return false;
        }
        const std::string value = takesValue ? argv[++i] : "";
        // An empty name names nothing: refused, never taken for the option
        // left out (an empty --data would be the default data folder, an
        // empty --png no picture at all).
        if (takesValue && value.empty()) {
            if (const char* named = NamedByOption(arg)) {
                *error = arg + " needs " + named;
                return false;
            }
        }
        long number = 0;
        if (arg == "--data") {
            o->dataDir = value;
        } else if (arg == "--room") {
            o->room = value;
        } else if (arg == "--custom") {
            o->custom = true;
        } else if (arg == "--hero") {
            // A name no profile can have (a save's temporary among them) is
            // refused with the reason.
            Str255 name;
            ToPascal(value, name);
            if (const char* why = FSNameRefusal(name)) {
                *error = "--hero \"" + value + "\": " + why;
                return false;
            }
            o->hero = value;
        } else if (arg == "--skill" && ParseNumber(value, 0, 3, &number)) {
            o->skill = int(number);
            hasSkill = true;
        } else if (arg == "--seed" && ParseNumber(value, 0, 0xFFFFFFFFL, &number)) {
            o->seed = uint32_t(number);
        } else if (arg == "--efps" && ParseNumber(value, 0, 1, &number)) {
            o->efps = int(number);
        } else if (arg == "--skip" && ParseNumber(value, 0, 1, &number)) {
            o->skip = int(number);
        } else if (arg == "--keys") {
            if (!ParseKeyScript(value, &o->keys, error))
                return false;
        } else if (arg == "--keys-file") {
            // A script is a few kilobytes: a file past the limit is not one.
            constexpr uintmax_t kKeyFileLimit = 1 << 20;
            std::string script, why;
            if (!tools::ReadTextFile(value, kKeyFileLimit, &script, &why)) {
                *error = "cannot read key file " + value + ": " + why;
                return false;
            }
            if (!ParseKeyScript(script, &o->keys, error)) {
                *error = value + ": " + *error;
                return false;
            }
        } else if (arg == "--answer" && !value.empty()) {
            const size_t equals = value.find('=');
            o->answers.push_back(
                SimAnswer{value.substr(0, equals),
                          equals == std::string::npos ? "" : value.substr(equals + 1)});
        } else if (arg == "--ticks" && ParseNumber(value, 1, 0x7FFFFFFFL, &number)) {
            o->ticks = uint32_t(number);
        } else if (arg == "--trace") {
            o->trace = true;
        } else if (arg == "--view") {
            o->view = true;
        } else if (arg == "--clock") {
            o->clock = true;
        } else if (arg == "--time" && ParseClockTime(value, &o->time)) {
            o->setTime = true;
        } else if (arg == "--objects") {
            o->objects = true;
        } else if (arg == "--objects-each") {
            o->objectsEach = true;
        } else if (arg == "--draw") {
            o->draw = true;
        } else if (arg == "--main") {
            o->mainScreen = true;
        } else if (arg == "--training") {
            o->training = true;
        } else if (arg == "--ending") {
            o->ending = true;
        } else if (arg == "--defeat") {
            o->defeat = true;
        } else if (arg == "--polygon-tests") {
            o->polygonTests = true;
        } else if (arg == "--heroes") {
            o->heroes = value;
        } else if (arg == "--demos") {
            o->demos = value;
        } else if (arg == "--record") {
            *error = RecordNameRefusal(value);
            if (!error->empty())
                return false;
            o->record = value;
        } else if (arg == "--play") {
            o->play = value;
        } else if (arg == "--png") {
            o->png = value;
        } else if (arg == "--dialog-png") {
            o->dialogPng = value;
        } else if (arg == "--from") {
            o->fromRoom = value;
        } else if (arg == "--exit" && ParseNumber(value, 1792, 2057, &number) &&
                   (number <= 1799 || number >= 2048)) {
            o->exitMarker = int(number);
        } else {
            *error = "bad option " + arg + (takesValue ? " " + value : "");
            return false;
        }
    }
    if (o->ending && (o->room.empty() || o->mainScreen)) {
        *error = "--ending needs --room";
        return false;
    }
    if (o->defeat && (o->room.empty() || o->mainScreen)) {
        *error = "--defeat needs --room";
        return false;
    }
    if (o->training && o->mainScreen) {
        *error = "--training needs a game, not --main";
        return false;
    }
    if (!o->play.empty() && (!o->room.empty() || o->mainScreen || o->training ||
                             !o->record.empty() || !o->fromRoom.empty())) {
        *error = "--play takes the place of --room, --main, --training, --record and --from";
        return false;
    }
    if (!o->record.empty() && o->demos.empty()) {
        *error = "--record needs --demos";
        return false;
    }
    if (!o->record.empty() && o->mainScreen) {
        *error = "--record needs --room";
        return false;
    }
    if (o->custom && (o->record.empty() || !o->fromRoom.empty() || o->training)) {
        *error = "--custom needs --room and --record, without --from or --training";
        return false;
    }
    if (o->polygonTests) {
        if (!o->room.empty() || o->mainScreen || o->training || !o->play.empty() ||
            !o->record.empty() || !o->fromRoom.empty()) {
            *error = "--polygon-tests takes the place of --room, --main, --play and --training";
            return false;
        }
        return true;
    }
    if (o->training && o->room.empty())
        o->room = "Holvik's House";
    if (!o->play.empty())
        return true;
    if (o->mainScreen && !o->room.empty()) {
        *error = "--main and --room exclude each other";
        return false;
    }
    if (o->room.empty() && !o->mainScreen) {
        *error = "--room or --main is needed";
        return false;
    }
    if (o->mainScreen && !o->fromRoom.empty()) {
        *error = "--from needs --room";
        return false;
    }
    if (o->fromRoom.empty() != (o->exitMarker == 0)) {
        *error = "--from and --exit go together";
        return false;
    }
    if (hasSkill && !o->hero.empty()) {
        *error = "--hero and --skill exclude each other";
        return false;
    }
    return true;
}

// ---- Running -----------------------------------------------------------------------------

void PrepareSimProcess(const std::string& dataDir) {
    static FakeClock clock;
    PlatformSelectBackend(PlatformBackend::Headless);
    SetClock(&clock);
    if (!dataDir.empty())
        PlatformSetDataFolder(dataDir);
    if (!configFolder.empty())
        return;
    std::string folder = PlatformTemporaryFolder() + "/gh3sim-XXXXXX";
    if (!mkdtemp(folder.data())) {
        // Without it the run would read and write the user's own folders.
        const int error = errno;
        std::fprintf(stderr, "gh3sim: cannot make a scratch folder in %s: %s\n",
                     PlatformTemporaryFolder().c_str(), std::strerror(error));
        PlatformExit(kSimFailed);
    }
    configFolder = folder;
    std::atexit(RemoveConfigFolder);
    // From the start-up on, which makes the custom levels folder, the
    // preferences and the data folder are the scratch folder's; the user's
    // heroes, demos and custom levels are read from where they were.
    userDataFolder = PlatformUserDataFolderPath();
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_DATA_HOME", ScratchDataHome().c_str(), 1);
    LinkUserCustomLevels();
}

void PlaceSimHeroSheet() {
    PushFile();
    SwitchFile(&grafxFILE);
    Rect area = mainRECT;
    PlacePicture_Rect(FourCC("PICT"), "Hero Animations"_p, heroPMAP, &area, nullptr, nullptr);
    PopFile();
}

void StartSimGame() {
    GameStartup();
    PrepareMainLevel();
    // As the main screen's first opening does: the clock runs in every game.
    InitDayNight();
    PlaceSimHeroSheet();
}

namespace {

// A long run is not played only to have its picture refused at its end.
bool PictureOutputsWritable(const SimOptions& options) {
    for (const std::string* path : {&options.png, &options.dialogPng})
        if (!path->empty() && !tools::OutputSavable("gh3sim", *path))
            return false;
    return true;
}

int RunSimSession(Session& s) {
    const SimOptions& options = *s.options;
    if (!PictureOutputsWritable(options))
        return kSimFailed;
    if (!options.heroes.empty()) {
        if (const std::string why = MakeRunFolder(options.heroes); !why.empty()) {
            std::fprintf(stderr, "gh3sim: cannot use the heroes folder %s: %s\n",
                         options.heroes.c_str(), why.c_str());
            return kSimFailed;
        }
    }
    session = &s;
    ApplyOptions(options);
    if (options.polygonTests) {
        const int status = RunSimPolygonTests(s);
        session = nullptr;
        return status;
    }
    if (options.mainScreen) {
        // The main screen's demo chooser lists --demos when it is given.
        if (!options.demos.empty()) {
            if (!UseSimDemoFolder(options)) {
                session = nullptr;
                return kSimFailed;
            }
            s.mainDemos = demoFOLD.GetItemSpec(&s.mainDemoFolder) == noErr;
        }
        int status = RunSimMain(s);
        if (status == kSimOK && !WritePictures(options))
            status = kSimFailed;
        session = nullptr;
        return status;
    }

    if ((!options.play.empty() || !options.record.empty()) && !UseSimDemoFolder(options)) {
        session = nullptr;
        return kSimFailed;
    }
    if (!options.play.empty()) {
        Str255 name;
        ToPascal(options.play, name);
        const size_t dialogs = PlatformShownDialogs().size();
        if (!OpenDemoFile(name)) {
            // A demo that is there but cannot be opened is refused with an
            // alert, as one the game reads and refuses later.
            const bool refused = PlatformShownDialogs().size() > dialogs;
            if (refused) {
                ReportEvents(false);
                std::fprintf(s.out, "# end closed\n");
                NotPlayed(options.play);
            } else {
                std::fprintf(stderr, "gh3sim: no demo \"%s\"\n", options.play.c_str());
            }
            session = nullptr;
            return refused ? kSimFailed : kSimBadOption;
        }
        helpSYST.EnableAll();
        helpSYST.EndTraining();
        int status = RunSimScreen(s, PlayChosenDemo);
        // A demo the game refused (its alert said why) played no tick.
        if (status == kSimOK && s.logicTicks == 0 && PlatformShownDialogs().size() > dialogs) {
            NotPlayed(options.play);
            status = kSimFailed;
        }
        session = nullptr;
        return status;
    }
    if (!options.hero.empty()) {
        std::string why;
        if (!LoadHero(options.hero, options.heroes, &why)) {
            std::fprintf(stderr, "gh3sim: the hero \"%s\" cannot be read: %s\n",
                         options.hero.c_str(), why.c_str());
            session = nullptr;
            return kSimFailed;
        }
    } else {
        NewTemporaryHero(options.skill);
    }
    // A name longer than the game enters is refused as the game refuses it,
    // not cut to what may be another room's.
    if (Utf8ToMacRoman(options.room).size() > kMaxRoomName) {
        Str255 whole;
        ToPascal(options.room, whole);
        std::fprintf(stderr, "gh3sim: the room \"%s\" cannot be entered. %s\n",
                     options.room.c_str(), MacRomanToUtf8(RoomNameRefusal(whole)).c_str());
        session = nullptr;
        return kSimBadOption;
    }
    Str255 room;
    ToPascal(options.room, room);
    if (options.custom ? !CustomRoomExists(room) : !RoomExists(room)) {
        std::fprintf(stderr, "gh3sim: no %sroom \"%s\"\n", options.custom ? "custom " : "",
                     options.room.c_str());
        session = nullptr;
        return kSimBadOption;
    }
    CopyString(room, gotoLevelNAME);
    // Each game starts from the clock start-up leaves (00:00:00) or the one
    // --time gives, as a loaded profile sets it: the games of one process
    // play alike.
    gameTIME = options.setTime ? options.time : Time{};
    CalcSkyColors();
    UpdateSkyColors(1);
    if (!options.fromRoom.empty()) {
        Str255 from;
        ToPascal(options.fromRoom, from);
        if (!RoomExists(from) || !FindExitCell(from, options.exitMarker, &s.fromId, &s.exitCell)) {
            std::fprintf(stderr, "gh3sim: no marker %d in room \"%s\"\n", options.exitMarker,
                         options.fromRoom.c_str());
            session = nullptr;
            return kSimBadOption;
        }
        s.toId = RoomId(room);
        SetFirstRoomProc(SetPendingExit, nullptr);
    }
    // Played as from the main screen, which ends any training and enables
    // every control; or as its training entrance starts the lessons.
    helpSYST.EnableAll();
    helpSYST.EndTraining();
    mainScreenMode = options.training ? kToTraining : kToCastle;
    if (options.training)
        helpSYST.StartTraining();
    if (!options.record.empty()) {
        CopyString(room, demoINFO.levelName);
        // The custom levels file found above is open: the game enters the
        // room from it, and the demo says so.
        demoCUSTOM = options.custom ? 1 : 0;
        recordDemo = true;
    }
    int status = RunSimScreen(s, OpenSimGame);
    // A recording that was not saved (the folder or the disk refused it, as
    // the alert said, or its name dialog was cancelled) fails the run: a
    // script that goes on after it would find no demo.
    if (!options.record.empty() && !s.recordingSaved && status == kSimOK) {
        std::fprintf(stderr, "gh3sim: the recording \"%s\" was not saved\n",
                     options.record.c_str());
        status = kSimFailed;
    }
    session = nullptr;
    return status;
}

} // namespace

int RunSimGame(const SimOptions& options, std::FILE* out, SimPlayed* played) {
    Session s;
    s.options = &options;
    s.out = out;
    const int status = RunSimSession(s);
    if (played)
        *played = {s.logicTicks, s.endedByTicks};
    return status;
}
