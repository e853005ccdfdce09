// The demo recorder: the player's input as a bit stream. Every input the
// game reads goes through a pass-through function (DemoKey, DemoShort, ...)
// that, while recording, appends the live value to the stream and answers
// it, and while playing answers the recorded value instead. With the random
// seed saved at the start of a recording and restored at the start of
// playback, a run repeats exactly as long as the game makes the same
// sequence of pass-through calls.
//
// Stream bit k is bit 0x80 >> (k % 8) of byte k / 8; a value of w bits is
// stored from its least significant bit up. Stored as resource 'demo': the
// stream bytes (unused bits of the last byte 0), then the bit count and the
// seed as big-endian u32. Main thread only.
#pragma once

#include <cstdint>

#include "engine/platform/QN_MacTypes.h"

constexpr OSType kDemoResType = FourCC("demo");

// The recorder's states.
constexpr int16_t kDemoIdle = 0;
constexpr int16_t kDemoRecording = 1;
constexpr int16_t kDemoPlaying = 2;
constexpr int16_t kDemoStopped = 3;

class Demo {
public:
    Demo() = default;
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    int16_t GetState() const { return state; }
    // Back to idle; the stream stays.
    void Reset();
    // From idle only: a new, empty stream of APPL.demoBytes and the current
    // seed; the SaveDemoPrefs hook runs first.
    void Record();
    // From idle only: plays the stream from its start with its seed. Without
    // a stream the program ends ("Must load a demo first").
    void Play();
    // Ends a recording (its bit count is taken) or a playback; the
    // RestoreDemoPrefs hook runs. Nothing in the other states.
    void Stop();
    void Advance();

    // Stops, then stores the stream as resource 'demo' id (or the first free
    // ID from 128) in the current file. Answers the save's error, or
    // memFullErr when the block to store cannot be made.
    OSErr Save(short id, ConstStringPtr name);
    OSErr Save(ConstStringPtr name);
    // Replaces the stream by resource 'demo' of the current file and goes
    // back to idle. A missing resource follows dataPARAMS as resource loads
    // do; a block shorter than its 8-byte tail, or one whose bit count runs
    // past its stream bytes, is refused with eofErr. After any failure no
    // stream is left.
    OSErr Load(short id);
    OSErr Load(ConstStringPtr name);

    // The share of the recording space used, 0 to 100.
    int8_t PercentUsed() const;
    uint32_t KilobytesUsed() const;

    int16_t state = kDemoIdle;
    uint32_t position = 0; // the next stream bit to write or read
    uint32_t seed = 0;     // mainSEED when the recording started
    uint32_t end = 0;      // the stream's length in bits
    uint8_t* buffer = nullptr;

private:
    void ReleaseBuffer();
};

extern Demo mainDEMO;

// The pass-throughs, on mainDEMO. Each answers the value the game is to use:
// the recorded one while playing, the live one otherwise (and once the
// stream is used up). A full buffer stops the recording, then calls the
// SaveDemo hook or, without one, says "Maximum demo recording time reached.".
int32_t DemoLong(int32_t value);
int16_t DemoShort(int16_t value);
int8_t DemoChar(int8_t value);
// One bit: any non-zero value is 1.
uint8_t DemoBit(uint8_t value);
// Key index n (0..127) through TaskKey.
uint8_t DemoKey(int16_t n);
uint8_t DemoButton();
uint8_t DemoModifier(int16_t modifiers);
uint8_t DemoAuto(int16_t key);
uint8_t DemoEvent(int16_t key, int16_t modifiers);
// The pointer in the game window's coordinates, stored into point.
void DemoMouse(Point* point);
Point DemoMouseDelta();
// A click and its position (in game coordinates, through h and v when they
// are not null); the three pass through only when all 33 bits fit.
uint8_t DemoClick(int16_t* h, int16_t* v);
void CheckDemo2(ConstStringPtr text, long length);
