// The music timer: a loop timer of the main thread that fires every 0.03 s
// and lets every streaming player refill its ring. Like every loop timer it
// runs whenever the main thread waits (its event fetches, sleeps, dialogs
// and other nested loops), and never while the main thread is busy
// elsewhere.
#pragma once

#include "engine/platform/QN_WaitingTasks.h"

// The installed music timer; null when none.
extern LoopTimerRef MusicProcessRef;

// Installs the music timer unless it is installed: first at once, then
// every 0.03 s. Start-up and every player's Init call it.
void InitMusicProcess();
// Removes the music timer; shut-down calls it.
void DisposeMusicProcess();
// The timer's procedure.
void MusicProcess(LoopTimerRef timer, void* data);
// Idles every listed streaming player, first to last.
void ProcessCompressedSoundChannels();
