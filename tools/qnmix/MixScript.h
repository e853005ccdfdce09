// qnmix scripts: the output format, the sounds to load and the channel
// events to play, one command per line ('#' starts a comment; a "quoted
// text" is one word). Times are seconds from the start.
//
//   format RATE BITS stereo|mono      44100, 22050 or 11025; 8 or 16
//   set interpolation|smoothing|fakestereo on|off
//   set volume N                      the sound mixer's volume, 0 to 256
//   sounds FOLDER                     where file sounds are found
//   resources FILE                    where resource sounds are found
//   echo DELAY1 POWER1 DELAY2 POWER2  the room echo, delays at 44100 Hz
//   sound NAME file PATH [DIVISOR]    an AIFF file of the sounds folder
//   sound NAME resource RESNAME       a 'snd ' resource of the resource file
//   sound NAME tone HERTZ SECONDS [RATE]   a sine tone at half level
//   at TIME play NAME [NOTE]          on a pool channel (NextChan)
//   at TIME locate NAME H V [VOLUME [NOTE]]   positioned in a 640 × 480 view
//   at TIME loop NAME CHANNEL         looped on own channel 0 to 3
//   at TIME levels CHANNEL LEFT RIGHT
//   at TIME fade CHANNEL STEP         the own channel fades out
//   at TIME quiet CHANNEL
//   end TIME                          where --play stops (default: 2 s after the last event)
//
// Folders and files are relative to the script's own folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MixSound {
    std::string name;
    std::string kind; // file, resource, tone
    std::string path; // file and resource
    int divisor = 1;
    double hertz = 0;
    double seconds = 0;
    uint32_t rate = 44100;
};

struct MixEvent {
    double time;
    std::string action; // play, locate, loop, levels, fade, quiet
    std::string sound;
    int channel = 0;
    int values[4] = {0, 0, 0, 0};
    int count = 0; // how many of values were given
};

struct MixScript {
    uint32_t rate = 44100;
    uint8_t bits = 16;
    bool stereo = true;
    bool interpolation = true;
    bool smoothing = false;
    bool fakeStereo = false;
    int volume = 192;
    std::string soundsFolder;
    std::string resourceFile;
    bool echo = false;
    int echoParams[4] = {0, 0, 0, 0};
    double end = -1;
    std::vector<MixSound> sounds;
    std::vector<MixEvent> events; // in time order
};

// Reads a script; false with a message ("file:line: ...") on an error.
bool ReadMixScript(const std::string& path, MixScript* script, std::string* error);
