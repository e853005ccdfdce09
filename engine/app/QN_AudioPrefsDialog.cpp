// The audio settings sheet, the music switch's helpers and the sound tests.
#include <algorithm>

#include "engine/app/QN_ControlHelpers.h"
#include "engine/app/QN_Dialogs.h"
#include "engine/app/QN_FieldHandlers.h"
#include "engine/app/QN_GameWindow.h"
#include "engine/app/QN_PrefsDialogs.h"
#include "engine/app/QN_Startup.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Numbers.h"
#include "engine/core/QN_Prefs.h"
#include "engine/core/QN_Strings.h"
#include "engine/graphics/QN_PictureFiles.h"
#include "engine/graphics/QN_Ports.h"
#include "engine/platform/QN_Cursors.h"
#include "engine/platform/QN_Memory.h"
#include "engine/sound/QN_MixerChannels.h"
#include "engine/sound/QN_MixerSetup.h"
#include "engine/sound/QN_Music.h"
#include "engine/sound/QN_MusicBoxSequencer.h"
#include "engine/sound/QN_MusicBoxSongs.h"
#include "engine/sound/QN_Sounds.h"

// Runs the audio settings sheet, whose controls change audioPREFS and the running mixers at once,
// so that the user hears each choice before deciding. AudioPrefsDialog backs the settings up,
// starts the mixers, loads the test sound and connects the controls; the handlers then find those
// controls through audioVars. OK saves what is already in force, while Cancel restores the backup
// and brings the mixers back in line with it. Switching music off records which pieces were
// playing, and switching it on restarts those. The sound tests at the end reload a song's
// instruments and move sound data into fresh blocks.
AudioVars audioVars;
// Points at a local of AudioPrefsDialog while the sheet is open and is null after it.
// ReloadAudioTests points it at a static sound instead.
SndCommand2* testSnd = nullptr;
QNMBSong* testSong = nullptr;

namespace {

constexpr OSType kAnyCode = FourCC("????");
constexpr OSType kSoundType = FourCC("snd ");
// These codes both find the controls in the nib window and select the case in AudioDialogHandler,
// so they must match the command IDs stored in the nib.
constexpr uint32_t kSoundCheck = FourCC("schk");
constexpr uint32_t kMusicCheck = FourCC("mchk");
constexpr uint32_t kChannels = FourCC("chan");
constexpr uint32_t kTestIcon = FourCC("icon");
// The channel counts of the pop-up's items 1 to 4.
constexpr uint8_t kChannelCounts[] = {2, 4, 6, 8};

// The lengths of these two lists are passed as the plain numbers 3 and 2 where the handlers are
// installed; an entry added here needs its count raised there.
const EventTypeSpec kWindowEvents[] = {{kEventClassControl, kEventControlHit},
                                       {kEventClassKeyboard, kEventRawKeyDown},
                                       {kEventClassWindow, 26}};
// Key presses are filtered; a change of focus applies the typed percentage.
const EventTypeSpec kFieldEvents[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                      {kEventClassControl, kEventControlSetFocusPart}};

const EventHandlerUPP gAudioUPP = NewEventHandlerUPP(AudioDialogHandler);
const EventHandlerUPP gSoundFieldUPP = NewEventHandlerUPP(SoundFieldHandler);
const EventHandlerUPP gMusicFieldUPP = NewEventHandlerUPP(MusicFieldHandler);

// Calls the control only when its state really changes.
void SetActive(ControlRef control, bool active) {
    if (active == IsControlActive(control))
        return;
    if (active)
        ActivateControl(control);
    else
        DeactivateControl(control);
}

void SetPercentText(ControlRef field, int32_t percent) {
    Str255 text = {0};
    AddNumToString(percent, text);
    SetControlText(field, text);
}

// One volume's slider and field, active while its switch is on.
void ShowVolume(ControlRef check, ControlRef slider, ControlRef field, uint8_t on, int16_t volume) {
    // Slider and field get the same converted number, so they agree from the start: a volume of
    // 128 shows as 50 in both.
    const int16_t percent = PercentFromVolume(volume);
    SetControlValue(check, on);
    SetControlValue(slider, percent);
    SetPercentText(field, percent);
    SetActive(slider, on != 0);
    SetActive(field, on != 0);
}

// Needs testSnd to point at a loaded sound, which holds while the sheet is open.
void PlayTestSound() {
    PlaySound_Stereo(testSnd, NextChan(), &mainRECT, 256, 60, -1, -1);
}

// The keys a volume field takes: digits and the editing keys.
bool VolumeKey(uint8_t ch) {
    // The field handlers swallow whatever is refused here. With no minus sign or decimal point
    // accepted, only whole numbers from 0 up can be typed.
    switch (ch) {
    case 9:  // tab
    case 8:  // backspace
    case 27: // escape
    case 13: // return
    case 3:  // enter
    case 28: // left arrow
    case 29: // right arrow
        return true;
    default:
        return ch >= '0' && ch <= '9';
    }
}

// The field's percentage once the field has been put within 0..100.
int32_t ConstrainedPercent(ControlRef field, NumberParams* limits) {
    // The field's own text is corrected first. The clamp then guarantees the range whatever the
    // field still holds: 250 would be read as 100.
    ConstrainNumberField(field, limits);
    return std::clamp<long>(GetControlTextAsNumber(field), 0, 100);
}

// The controls are gone with the window.
void ForgetControls(AudioVars& v) {
    // Called after the window is disposed of, so that audioVars keeps no pointers to dead
    // controls. The record of playing music stays.
    v.soundCheck = v.musicCheck = v.channelsMenu = nullptr;
    v.soundField = v.musicField = v.soundSlider = v.musicSlider = nullptr;
}

// Counts the filled slots of sndCHAN, which is the number of channels in existence rather than the
// number asked for.
int PoolChannels() {
    int count = 0;
    for (MixerChannel* channel : sndCHAN)
        count += channel ? 1 : 0;
    return count;
}

// Brings the mixers in line with the settings: each mixer runs exactly when
// its switch says so, and the channel pool has the chosen count.
void MatchMixersToSettings() {
    if (audioPREFS.soundOn && !s_mixerInited)
        InitSoundMixer();
    else if (!audioPREFS.soundOn && s_mixerInited)
        DisposeSoundMixer();
    else if (s_mixerInited && PoolChannels() != audioPREFS.numChans) {
        // Reached when the mixer keeps running but the count differs: opened with 4 channels,
        // changed to 8, then cancelled, numChans is 4 again while the pool still holds 8.
        DisposeSoundChans();
        InitSoundChans();
    }
    if (audioPREFS.musicOn && !m_mixerInited) {
        InitMusicMixer();
        // Restarts what StopActiveMusic recorded; with nothing recorded it does nothing.
        StartActiveMusic();
    } else if (!audioPREFS.musicOn && m_mixerInited) {
        DisposeMusicMixer();
        StopActiveMusic();
    }
}

} // namespace

// ---- Volumes ----------------------------------------------------------------------------------

int16_t VolumeFromPercent(int32_t percent) {
    // Clamped before it is narrowed to short, so a large number cannot wrap round: 70000 becomes
    // 100, which is the full volume of 256.
    return StretchNum(short(std::clamp<int32_t>(percent, 0, 100)), 100, 256);
}

int16_t PercentFromVolume(int16_t volume) {
    // The fraction is dropped: 128 gives 50, but 127 gives 49 (12700 / 256 is 49.6).
    return int16_t(volume * 100 / 256);
}

// ---- The record -------------------------------------------------------------------------------

AudioVars::AudioVars()
    : soundCheck(nullptr), musicCheck(nullptr), channelsMenu(nullptr), soundField(nullptr),
      musicField(nullptr), soundSlider(nullptr), musicSlider(nullptr), musicWasPlaying(0) {}

// The control pointers are left alone, as the controls belong to their window.
AudioVars::~AudioVars() {
    musicWasPlaying.Dispose();
}

// ---- The sheet --------------------------------------------------------------------------------

uint8_t AudioPrefsDialog(WindowRef parent) {
    // AudioDialogHandler writes the chosen button here through its data pointer. It starts as OK,
    // which stands if nothing writes another command.
    uint32_t command = kCommandOK;
    // Both field handlers keep a pointer to this local, so it has to outlive the window; the
    // window is disposed of before the function returns.
    NumberParams limits;
    limits.maxValue = 100;
    IconRef icon = nullptr;
    // The icon is optional: without the file the sheet opens with a null icon, and the releases
    // below check for that.
    if (LoadIconFile(&icon, "QN Resources/Audio.icns", kAnyCode, kAnyCode, nullptr) != noErr)
        icon = nullptr;

    const uint8_t cursorWasShown = cursorVIS;
    // Must come before any control can act, because the handlers write straight into audioPREFS
    // and Cancel has only this copy to return to.
    audioPREFS.Backup();
    // Both mixers are started even when their switches are off, so the test icon can be heard. On
    // Cancel, MatchMixersToSettings stops those that the settings want off.
    if (!s_mixerInited)
        InitSoundMixer();
    if (!m_mixerInited)
        InitMusicMixer();

    // The test sound is loaded from the engine's file. The matching PopFile comes before the first
    // return, so the caller's file is restored on either way out.
    PushFile();
    SwitchFile(&qnelFILE);
    SndCommand2 sound;
    testSnd = &sound;
    LoadSound(testSnd, kSoundType, "Piano/Guitar (sharp)"_p, 0, 1);
    SetArrowCursor();
    ShowInterface();

    WindowRef window = GetNibWindow(QNEngineNIB, "Audio Settings");
    // Drops the record of an earlier sheet, so that switching music on restarts only pieces
    // stopped since this one opened.
    audioVars.musicWasPlaying.Dispose();
    audioVars.musicWasPlaying.SetName("audioVars.musicWasPlaying"_p, -1);
    AudioVars& v = audioVars;
    SetControlIconRef(GetControlByCommand(window, kTestIcon), icon);
    v.soundCheck = GetControlByCommand(window, kSoundCheck);
    v.soundSlider = GetControlByCommand(window, FourCC("svol"));
    // The action runs while the slider is being dragged, so the volume follows the mouse.
    SetControlAction(v.soundSlider, SoundSlider);
    v.soundField = GetControlByCommand(window, FourCC("sprc"));
    InstallControlEventHandler(v.soundField, gSoundFieldUPP, 2, kFieldEvents, &limits, nullptr);
    v.musicCheck = GetControlByCommand(window, kMusicCheck);
    v.musicSlider = GetControlByCommand(window, FourCC("mvol"));
    SetControlAction(v.musicSlider, MusicSlider);
    v.musicField = GetControlByCommand(window, FourCC("mprc"));
    InstallControlEventHandler(v.musicField, gMusicFieldUPP, 2, kFieldEvents, &limits, nullptr);
    v.channelsMenu = GetControlByCommand(window, kChannels);

    ShowVolume(v.soundCheck, v.soundSlider, v.soundField, audioPREFS.soundOn, audioPREFS.soundVol);
    ShowVolume(v.musicCheck, v.musicSlider, v.musicField, audioPREFS.musicOn, audioPREFS.musicVol);
    // Finds the menu item for the stored count: 4 channels select item 2. A count outside the
    // table leaves the menu as the nib set it.
    for (int item = 0; item < 4; ++item)
        if (audioPREFS.numChans == kChannelCounts[item])
            SetControlValue(v.channelsMenu, int16_t(item + 1));
    PopFile();

    // A window that could not be made gets an error code of its own and takes the same way out as
    // a failed installation.
    const OSStatus err =
        window ? InstallWindowEventHandler(window, gAudioUPP, 3, kWindowEvents, &command, nullptr)
               : OSStatus(kIBCarbonRuntimeCantFindObject);
    if (err != noErr) {
        ReportHandlerInstallFailure(err);
        if (window)
            DisposeWindow(window);
        if (icon)
            ReleaseIconRef(icon);
        testSnd = nullptr;
        // The sheet never ran, so nothing is saved.
        return 0;
    }

    // A field left with the focus applies its volume as the sheet ends.
    RunSheetOrWindow(window, parent, &command);

    // The chosen values are already in audioPREFS, so OK has nothing to collect from the controls.
    if (command == kCommandOK) {
        audioPREFS.Save();
        audioPREFS.Init();
    } else if (command == kCommandCancel) {
        // Revert comes first, because the next call compares the running mixers with the settings.
        // In the other order it would match them to the cancelled choices.
        audioPREFS.Revert();
        MatchMixersToSettings();
    }
    if (parent)
        HideSheetWindow(window);
    DisposeWindow(window);
    ForgetControls(audioVars);
    if (icon)
        ReleaseIconRef(icon);

    DisposeSound(testSnd);
    // The sound is a local of this function, so the global must not go on pointing at it.
    testSnd = nullptr;
    HideCursorIfHiddenBefore(cursorWasShown);
    // Callers get only the low byte of the command code.
    return uint8_t(command & 0xFF);
}

// Applies each control's change at once. It answers eventNotHandledErr even for hits it has acted
// on, so the event also goes on to the standard handling.
OSStatus AudioDialogHandler(EventHandlerCallRef, EventRef event, void* command) {
    // The volume fields pass Return, Enter and Escape on: they choose OK
    // and Cancel, as in every other dialog. Other keys reach the field.
    if (event->eventClass == kEventClassKeyboard)
        return HandleDialogKeys(event);
    if (event->eventClass != kEventClassControl || event->kind != kEventControlHit)
        return eventNotHandledErr;
    uint32_t hit = 0;
    GetControlCommandID(event->control, &hit);
    AudioVars& v = audioVars;
    switch (hit) {
    case kSoundCheck:
        audioPREFS.soundOn = uint8_t(GetControlValue(v.soundCheck));
        SetActive(v.soundSlider, audioPREFS.soundOn != 0);
        SetActive(v.soundField, audioPREFS.soundOn != 0);
        if (audioPREFS.soundOn) {
            // The mixer has to be up before the test sound, which then confirms the switch to the
            // user.
            InitSoundMixer();
            PlayTestSound();
        } else {
            DisposeSoundMixer();
        }
        break;
    case kMusicCheck:
        audioPREFS.musicOn = uint8_t(GetControlValue(v.musicCheck));
        SetActive(v.musicSlider, audioPREFS.musicOn != 0);
        SetActive(v.musicField, audioPREFS.musicOn != 0);
        if (audioPREFS.musicOn) {
            InitMusicMixer();
            // Comes after the mixer is started, since the pieces resume through it.
            StartActiveMusic();
        } else {
            DisposeMusicMixer();
            StopActiveMusic();
        }
        break;
    case kChannels: {
        const int16_t item = GetControlValue(v.channelsMenu);
        // Item 3 reads index 2 and gives 6 channels. An item outside 1 to 4 keeps the earlier
        // count.
        if (item >= 1 && item <= 4)
            audioPREFS.numChans = kChannelCounts[item - 1];
        // The existing pool does not follow numChans by itself; it is taken down and built again
        // with the new count.
        DisposeSoundChans();
        InitSoundChans();
        break;
    }
    case kTestIcon:
        PlayTestSound();
        break;
    case kCommandOK:
    case kCommandCancel:
        *static_cast<uint32_t*>(command) = hit;
        // The choice is stored before the loop is told to end, so AudioPrefsDialog finds it when
        // RunSheetOrWindow returns.
        QuitAppModalLoopForWindow(GetControlOwner(event->control));
        break;
    default:
        break;
    }
    return eventNotHandledErr;
}

// The sound volume set from a percentage, heard at once.
static void ApplySoundPercent(int32_t percent) {
    // Set before the mixer is called: the 256 passed below is the full level, not the chosen
    // volume, which is held only in this setting.
    audioPREFS.soundVol = VolumeFromPercent(percent);
    if (s_mixerInited)
        SetSoundMixerVolume(256);
}

// The music volume set from a percentage, heard at once.
static void ApplyMusicPercent(int32_t percent) {
    audioPREFS.musicVol = VolumeFromPercent(percent);
    if (m_mixerInited)
        SetMusicMixerVolume(256);
    // Called even when the mixer is not running, unlike the line above it.
    UpdateMusicVolume();
}

// Copies the slider's value to the field and applies it. No test sound is played here, as this
// runs again and again during a drag.
void SoundSlider(ControlRef control, short) {
    const int16_t percent = GetControlValue(control);
    SetPercentText(audioVars.soundField, percent);
    ApplySoundPercent(percent);
}

void MusicSlider(ControlRef control, short) {
    const int16_t percent = GetControlValue(control);
    SetPercentText(audioVars.musicField, percent);
    ApplyMusicPercent(percent);
}

// Returning noErr for a refused key ends its handling, so the character never reaches the field;
// eventNotHandledErr lets an accepted one through.
OSStatus SoundFieldHandler(EventHandlerCallRef, EventRef event, void* limits) {
    if (event->eventClass == kEventClassKeyboard && event->kind == kEventRawKeyDown)
        return VolumeKey(event->charCode) ? eventNotHandledErr : noErr;
    if (event->eventClass != kEventClassControl || event->kind != kEventControlSetFocusPart)
        return eventNotHandledErr;
    // Gaining and losing the focus are not told apart; either applies the field. A typed 45 moves
    // the slider to 45 and sets the volume to 115.
    const int32_t percent = ConstrainedPercent(event->control, static_cast<NumberParams*>(limits));
    SetControlValue(audioVars.soundSlider, int16_t(percent));
    ApplySoundPercent(percent);
    PlayTestSound();
    return eventNotHandledErr;
}

// Works as SoundFieldHandler does, but plays no test sound.
OSStatus MusicFieldHandler(EventHandlerCallRef, EventRef event, void* limits) {
    if (event->eventClass == kEventClassKeyboard && event->kind == kEventRawKeyDown)
        return VolumeKey(event->charCode) ? eventNotHandledErr : noErr;
    if (event->eventClass != kEventClassControl || event->kind != kEventControlSetFocusPart)
        return eventNotHandledErr;
    const int32_t percent = ConstrainedPercent(event->control, static_cast<NumberParams*>(limits));
    SetControlValue(audioVars.musicSlider, int16_t(percent));
    ApplyMusicPercent(percent);
    return eventNotHandledErr;
}

// ---- The music switch ---------------------------------------------------------------------------

void StopActiveMusic() {
    // Each flag belongs to a position in musicLIST, not to a named piece, so the list must keep
    // its order until StartActiveMusic reads the flags. A further call replaces the record.
    Array<unsigned char>& playing = audioVars.musicWasPlaying;
    playing.ManualInit(musicLIST.Size());
    playing.SetName("audioVars.musicWasPlaying"_p, -1);
    uint32_t i = 0;
    musicLIST.ForEach([&](auto* link) {
        // Read before StopMusic, which would otherwise change the answer being recorded.
        if (i < playing.Size())
            playing[i] = link->item->Playing();
        ++i;
        StopMusic(link->item);
    });
}

void StartActiveMusic() {
    Array<unsigned char>& playing = audioVars.musicWasPlaying;
    // No record means that music was not stopped through StopActiveMusic, so there is nothing to
    // resume.
    if (playing.Size() == 0)
        return;
    uint32_t i = 0;
    musicLIST.ForEach([&](auto* link) {
        // Flags 1, 0, 1 restart the first and third pieces. Pieces added beyond the recorded size
        // are left silent.
        if (i < playing.Size() && playing[i])
            PlayMusic(link->item, 1);
        ++i;
    });
}

// ---- The sound tests ----------------------------------------------------------------------------

void ReloadAudioTests() {
    // Without a test song there are no instruments to reload, and the mixers are left as they are.
    if (!testSong)
        return;
    if (!s_mixerInited)
        InitSoundMixer();
    if (!m_mixerInited)
        InitMusicMixer();
    // Static because testSnd goes on pointing at it after the return. It also still holds the
    // sound of the previous call, which is why it is disposed of before loading.
    static SndCommand2 reloaded;
    testSnd = &reloaded;
    DisposeSound(testSnd);
    DisposeSound(&testSong->tracks[0].instrument);
    DisposeSound(&testSong->tracks[1].instrument);
    // Runs between disposing and loading, so the old test sounds are not copied and the new ones
    // are not moved straight after being loaded.
    CompactSongs();
    LoadSound(testSnd, kSoundType, "Piano/Guitar (sharp)"_p, 0, 1);
    for (int track = 0; track < 2; ++track)
        LoadSound(&testSong->tracks[track].instrument, kSoundType, testSong->instrumentName[track],
                  1, 1);
    PlaySong(testSong, 1);
    SetArrowCursor();
}

void CompactSongs() {
    // Blocks never move here, so there is nothing to purge: each instrument
    // is copied into a fresh block, which stays locked, as the sounds the
    // music box plays must be.
    soundLIST.ForEach([](auto* link) {
        SndCommand2* sound = link->item;
        // Entries without data or an instrument are passed over; the return leaves only this step
        // of the ForEach, not the whole walk.
        if (!sound->data || !sound->instrument)
            return;
        const size_t size = GetHandleSize(sound->data);
        Handle fresh = NewHandle(size);
        // If memory runs out, the sound keeps its old block, and the walk goes on with the next
        // one.
        if (!fresh) {
            HUnlock(sound->data);
            return;
        }
        // The old block is the source of the copy, so it is disposed of only afterwards.
        std::copy(*sound->data, *sound->data + size, *fresh);
        HLock(fresh);
        DisposeHandle(sound->data);
        sound->data = fresh;
        // param2 holds the data's raw address and must change together with the handle; otherwise
        // it would still point into the block just disposed of.
        sound->param2 = reinterpret_cast<intptr_t>(*fresh);
    });
}

// Presets count from 1 and 0 means none, so preset 3 clears presetButtons[2]. The array must reach
// at least as far as the current preset.
void DeselectPreset(ControlRef* presetButtons) {
    if (audioPREFS.preset != 0)
        SetControlValue(presetButtons[audioPREFS.preset - 1], 0);
    audioPREFS.preset = 0;
}
