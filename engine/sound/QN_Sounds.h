// Loaded sounds: a sampled sound held in memory in the format the software
// mixers play (a sound header followed by its samples, converted at load
// time to the audio preferences' sample size, channels and highest rate),
// from a 'snd ' resource of the current file or an audio file of the
// "Sounds" folder. Loading, disposing and locking run on the main thread;
// the mixers read the data of the sounds their channels play and change
// use counts atomically.
#pragma once

#include <cstdint>

#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_Files.h"
#include "engine/platform/QN_Audio.h"
#include "engine/platform/QN_MacTypes.h"
#include "engine/platform/QN_Memory.h"

// A loaded sound. Its first fields are a sound command, so it can be handed
// to the platform as one.
struct SndCommand2 : SndCommand {
    SndCommand2();
    // Silences the sound-effect channels that still play the sound, then
    // disposes it.
    ~SndCommand2();
    SndCommand2(const SndCommand2&) = delete;
    SndCommand2& operator=(const SndCommand2&) = delete;

    // Locks the data and points param2 at its header. A sound that is not
    // loaded is fatal ("A sound was not loaded for TempLock()!").
    void TempLock();

    // The channels now playing the sound, changed with AtomicAdd16.
    uint16_t useCount = 0;
    // The header and samples, 16-bit samples big-endian; null when nothing
    // is loaded.
    Handle data = nullptr;
    Str255 name = {0};
    // A copy of the file that was current when the sound was loaded.
    FileClass file;
    uint8_t instrument = 0;
    int8_t rateDivisor = 1;
};

// Every loaded sound, in load order.
extern AtomicItemListTemplate<SndCommand2*>& soundLIST;
// Lets the loaders and DisposeSound list and unlist sounds (set at start).
extern uint8_t editSoundList;

// Loads the named resource of the type (always 'snd ') from the current
// resource file, replacing what the sound held. With the data parameters'
// error reporting off a missing resource is an alert and leaves the sound
// empty; with it on (the default) it is fatal.
void LoadSound(SndCommand2* sound, OSType type, ConstStringPtr name, uint8_t instrument,
               int8_t rateDivisor);
// Loads an audio file by its path relative to the "Sounds" folder ("/"
// between folders). 0; -43 when the file cannot be opened as a sound (the
// sound is then unchanged); memFullErr when no block could be made.
OSErr LoadSoundFile(SndCommand2* sound, const char* path, int8_t rateDivisor);
// The common back end: source is a whole 'snd ' resource (formats 1 and 2)
// or a block of BuildSoundHandle, which the caller keeps. The header is
// checked against the block: a compressed or unknown encoding, an extended
// header with a channel count other than 1 or 2 or a sample size other
// than 8 or 16, a rate below 1 Hz, or no header where the resource says are
// fatal reports that leave the sound empty. Frame counts and loop points
// past the data are cut to it.
void LoadSoundData(SndCommand2* sound, Handle source, ConstStringPtr name, uint8_t instrument,
                   int8_t rateDivisor);
// Frees the sound's data and unlists it; nothing for null or an empty sound.
void DisposeSound(SndCommand2* sound);
// Unlocks every listed sound that no channel plays.
void UnlockSoundMemory();
// Points param2 of every listed sound at its data again.
void RealignSoundMemory();
// A new format-1 'snd ' resource with an uncompressed header for the
// channels, rate (16.16), sample size and base note, and room for byteCount
// sample bytes (copied from samples when not null). memFullErr with *out
// null when it cannot be made.
OSErr BuildSoundHandle(Handle* out, int16_t channels, uint32_t rate, int16_t sampleSize,
                       int16_t baseNote, const void* samples, uint32_t byteCount);
// With create set and no block yet (param2 0): a zero-filled block of
// byteCount bytes, and the command becomes a buffer command playing it.
// With a block already there: the alert beep.
void NewSoundCommand(SndCommand* command, int32_t byteCount, int32_t create);
// Copies the 'snd ' resource of a listed sound from the file it was loaded
// from into the target file under the sound's own name. A closed target is
// fatal; an unlisted sound does nothing.
void SaveSoundResource(SndCommand2* sound, ConstStringPtr name, FileClass* target);
// The whole data fork of an open file in a new locked block. A null or
// closed file is fatal.
void LoadFileData(FileClass* file, Handle* out);
