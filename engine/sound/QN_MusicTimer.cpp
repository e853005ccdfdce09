#include "engine/sound/QN_MusicTimer.h"

#include "engine/sound/QN_CompressedSoundChannel.h"

LoopTimerRef MusicProcessRef = nullptr;

namespace {

constexpr double kMusicTimerSeconds = 0.03;

// Set while the players are idled: a wait inside an idle (a report's
// dialog) serves the timers, and must not idle a player halfway through
// its own idle.
bool gProcessing = false;

} // namespace

void InitMusicProcess() {
    if (!MusicProcessRef)
        MusicProcessRef = InstallLoopTimer(0.0, kMusicTimerSeconds, MusicProcess, nullptr);
}

void DisposeMusicProcess() {
    if (!MusicProcessRef)
        return;
    RemoveLoopTimer(MusicProcessRef);
    MusicProcessRef = nullptr;
}

void MusicProcess(LoopTimerRef, void*) {
    ProcessCompressedSoundChannels();
}

void ProcessCompressedSoundChannels() {
    if (gProcessing)
        return;
    gProcessing = true;
    CompressedSoundChannels().ForEachItem([](CompressedSoundChannel* player) { player->Idle(); });
    gProcessing = false;
}
