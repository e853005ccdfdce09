// The engine's settings windows: the main preferences window (full screen,
// how frames reach the screen, and the buttons of the further panes), the
// audio settings sheet it opens, and the online settings window that
// nothing in this program opens. Each runs modally from the engine's nib
// ("Main Prefs", "Audio Settings", "Online Settings") with its own window
// handler, and reports failures through the engine's alerts.
//
// The audio sheet changes the settings live: the mixers start and stop as
// its boxes are ticked and volume changes are heard while a slider moves.
// OK stores the audio settings; Cancel restores them as they were when the
// sheet opened and brings the mixers back in line with them.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/QN_DialogWindows.h"
#include "engine/core/QN_Array.h"
#include "engine/platform/QN_MacTypes.h"

struct SndCommand2;
struct QNMBSong;

// ---- The main preferences window --------------------------------------------------------------

// The argument has no effect. Answers the closing command ('ok  ', 'not!',
// 'quit' or the command that ended the loop), or 0 when the window cannot
// be run. 'quit', or a followed input-device link, ends the program
// (Shutdown(0)) after the window closes.
uint32_t MainPrefsDialog(short unused);
// Once per run, when the preferences file or its volume is locked: the
// alert that settings cannot be saved (they stay in memory).
void CheckPrefsLockedVolume();
OSStatus MainPrefsDialogHandler(EventHandlerCallRef call, EventRef event, void* command);
// The low byte of the closing command; 0 when the window cannot be run.
// OK stores the (empty) online section.
uint8_t OnlinePrefsDialog(WindowRef parent);
OSStatus OnlineDialogHandler(EventHandlerCallRef call, EventRef event, void* command);

// ---- The audio settings sheet -----------------------------------------------------------------

// The sheet's working record: its controls while it is open, and which
// music objects played when the music was switched off.
struct AudioVars {
    AudioVars();
    ~AudioVars();
    AudioVars(const AudioVars&) = delete;
    AudioVars& operator=(const AudioVars&) = delete;

    ControlRef soundCheck;
    ControlRef musicCheck;
    ControlRef channelsMenu;
    ControlRef soundField;
    ControlRef musicField;
    ControlRef soundSlider;
    ControlRef musicSlider;
    // One flag per entry of musicLIST, in list order.
    Array<unsigned char> musicWasPlaying;
};
extern AudioVars audioVars;
// The sound the sheet plays ("Piano/Guitar (sharp)" of the engine's own
// resources), loaded while it is open; the music-box song of the sound tests.
extern SndCommand2* testSnd;
extern QNMBSong* testSong;

// A percentage (0..100) as the setting (0..256) and back: converting back
// always shows the percentage chosen.
int16_t VolumeFromPercent(int32_t percent);
int16_t PercentFromVolume(int16_t volume);

// parent: the window the sheet hangs from (null: a window of its own).
// The low byte of the closing command; 0 when the window cannot be run.
uint8_t AudioPrefsDialog(WindowRef parent);
OSStatus AudioDialogHandler(EventHandlerCallRef call, EventRef event, void* command);
// The live actions of the two sliders.
void SoundSlider(ControlRef control, short part);
void MusicSlider(ControlRef control, short part);
// The two volume fields take digits and the editing keys only; leaving a
// field puts its percentage in range and applies it (user data: the
// fields' NumberParams).
OSStatus SoundFieldHandler(EventHandlerCallRef call, EventRef event, void* limits);
OSStatus MusicFieldHandler(EventHandlerCallRef call, EventRef event, void* limits);
// Records which music objects play and stops them; restarts exactly those.
void StopActiveMusic();
void StartActiveMusic();
// The sound tests: reloads the test sound and the test song's first two
// instruments, and plays the song. Nothing calls it in this program.
void ReloadAudioTests();
// Moves the music-box instrument sounds into fresh blocks.
void CompactSongs();
// Unticks the button of the chosen preset and clears the preset.
void DeselectPreset(ControlRef* presetButtons);
