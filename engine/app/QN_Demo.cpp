#include "engine/app/QN_Demo.h"

#include <algorithm>
#include <cstring>

#include "engine/app/QN_Events.h"
#include "engine/app/QN_Keys.h"
#include "engine/core/QN_ApplInfo.h"
#include "engine/core/QN_ErrorDialog.h"
#include "engine/core/QN_Files.h"
#include "engine/core/QN_Packing.h"
#include "engine/core/QN_Random.h"
#include "engine/core/QN_ResourceData.h"
#include "engine/platform/QN_BigEndian.h"
#include "engine/platform/QN_Memory.h"
#include "engine/platform/QN_ResourceStore.h"
#include "engine/platform/QN_Window.h"

Demo mainDEMO;

namespace {

// The pointer in the current port's coordinates. Drawing ports are
// offscreen worlds here and windows are presented, never drawn into, so the
// port the game reads the pointer in is the game window's content.
Point PointerInCurrentPort() {
    const Point global = GetGlobalMouse();
    const Rect window = PlatformWindowBounds();
    return Point{int16_t(global.v - window.top), int16_t(global.h - window.left)};
}

// The stored tail: the bit count and the seed.
constexpr size_t kTailBytes = 8;

void ReportDisposeFailure() {
    ErrorDialog("DisposePtr():  Couldn't dispose the pointer!  File:  QN_Demo"_p, ""_p, 0, 1);
}

bool ReleaseBlock(void* block) {
    if (DisposePtr(static_cast<Ptr>(block)) != noErr) {
        ReportDisposeFailure();
        return false;
    }
    return true;
}

// The bits the buffer can hold: the recording space of APPL.demoBytes for a
// recording, the stored stream for a loaded demo.
uint64_t BufferBits(const Demo& demo) {
    const size_t size = GetPtrSize(demo.buffer);
    return size > kTailBytes ? uint64_t(size - kTailBytes) * 8 : 0;
}

// The bits playback may read. A recorder reset during a recording keeps the
// bit count of an earlier stream, which the buffer may not hold.
uint64_t PlayableBits(const Demo& demo) {
    return std::min<uint64_t>(demo.end, BufferBits(demo));
}

void BufferFull() {
    mainDEMO.Stop();
    if (APPL.hooks.SaveDemo)
        APPL.SaveDemo();
    else
        AlertDialog("Maximum demo recording time reached."_p, ""_p, "OK"_p);
}

// Passes a value of width bits through the stream. Answers true with the
// recorded bits in *recorded when playback supplied them; false when the
// live value stands.
bool PassBits(uint32_t live, unsigned width, uint32_t* recorded) {
    Demo& demo = mainDEMO;
    if (demo.state == kDemoPlaying) {
        if (uint64_t(demo.position) + width <= PlayableBits(demo)) {
            *recorded = ReadBits(demo.buffer, long(demo.position), width);
            demo.position += width;
            return true;
        }
        demo.Stop();
    } else if (demo.state == kDemoRecording) {
        if (uint64_t(demo.position) + width > BufferBits(demo)) {
            BufferFull();
        } else {
            SetBits(demo.buffer, long(demo.position), width, live);
            demo.position += width;
        }
    }
    return false;
}

// Whether the next width bits of the stream exist (playing) or fit (recording).
bool BitsAvailable(unsigned width) {
    const Demo& demo = mainDEMO;
    if (demo.state == kDemoPlaying)
        return uint64_t(demo.position) + width <= PlayableBits(demo);
    if (demo.state == kDemoRecording)
        return uint64_t(demo.position) + width <= BufferBits(demo);
    return false;
}

} // namespace

// ---- The recorder ------------------------------------------------------------------

Demo::~Demo() {
    if (buffer)
        DisposePtr(reinterpret_cast<Ptr>(buffer));
}

void Demo::ReleaseBuffer() {
    if (!buffer)
        return;
    void* old = buffer;
    buffer = nullptr;
    ReleaseBlock(old);
}

void Demo::Reset() {
    state = kDemoIdle;
}

void Demo::Record() {
    if (state != kDemoIdle)
        return;
    APPL.SaveDemoPrefs();
    state = kDemoRecording;
    position = 0;
    ReleaseBuffer();
    buffer = reinterpret_cast<uint8_t*>(NewPtrClear(size_t(APPL.demoBytes) + kTailBytes));
    if (!buffer) {
        state = kDemoIdle;
        ErrorDialog("Not enough memory for demo"_p, ""_p, 0, 1);
        return;
    }
    seed = mainSEED;
}

void Demo::Play() {
    if (!buffer) {
        ErrorDialog("Must load a demo first"_p, ""_p, 0, 1);
        return;
    }
    if (state != kDemoIdle)
        return;
    APPL.SaveDemoPrefs();
    state = kDemoPlaying;
    position = 0;
    mainSEED = seed;
}

void Demo::Stop() {
    Advance();
    if (state != kDemoRecording && state != kDemoPlaying)
        return;
    if (state == kDemoRecording)
        end = position;
    state = kDemoStopped;
    APPL.RestoreDemoPrefs();
}

void Demo::Advance() {}

OSErr Demo::Save(short id, ConstStringPtr name) {
    Stop();
    const size_t streamBytes = (size_t(end) + 7) / 8;
    void* block = NewPtrClear(streamBytes + kTailBytes);
    if (!block)
        return memFullErr;
    // A stream never holds fewer bytes than its bit count needs; the copy
    // is bounded all the same, so a missing stream saves zeros.
    const size_t copied = std::min(streamBytes + kTailBytes, GetPtrSize(buffer));
    if (copied > 0)
        std::memcpy(block, buffer, copied);
    uint8_t* tail = static_cast<uint8_t*>(block) + streamBytes;
    PutU32(tail, end);
    PutU32(tail, seed);
    const OSErr err = SaveData_ID(&block, kDemoResType, id, name);
    ReleaseBlock(block);
    return err;
}

OSErr Demo::Save(ConstStringPtr name) {
    SwitchFile(GetCurFile());
    return Save(NextID(kDemoResType), name);
}

OSErr Demo::Load(short id) {
    ReleaseBuffer();
    state = kDemoIdle;
    void* block = nullptr;
    const OSErr err = LoadData_ID(&block, kDemoResType, id, nullptr);
    if (err != noErr || !block)
        return err != noErr ? err : resNotFound;

    // The bit count and the seed come from the data: both are checked
    // against the block before they are believed.
    const size_t size = GetPtrSize(block);
    if (size < kTailBytes) {
        ReleaseBlock(block);
        return eofErr;
    }
    const uint8_t* tail = static_cast<const uint8_t*>(block) + size - kTailBytes;
    const uint32_t bits = GetU32(tail);
    if (uint64_t(bits) > uint64_t(size - kTailBytes) * 8) {
        ReleaseBlock(block);
        return eofErr;
    }
    buffer = static_cast<uint8_t*>(block);
    end = bits;
    seed = GetU32(tail + 4);
    return noErr;
}

OSErr Demo::Load(ConstStringPtr name) {
    SwitchFile(GetCurFile());
    const StoredResource* res = ResGetNamed(kDemoResType, name, false);
    if (!res) {
        // As a load by ID of a missing resource: the stream is gone, and the
        // failure is reported unless the caller asked for the answer only.
        const uint8_t report = dataPARAMS.reportErrors;
        dataPARAMS.Reset();
        ReleaseBuffer();
        state = kDemoIdle;
        if (report)
            ReportResError("Demo::Load()"_p);
        return resNotFound;
    }
    int16_t id = 0;
    ResGetInfo(res, &id, nullptr, nullptr);
    return Load(id);
}

int8_t Demo::PercentUsed() const {
    // The last 64 bits are kept in reserve; a buffer no larger than that is
    // full as soon as anything is written.
    const int64_t room = int64_t(APPL.demoBytes) * 8 - 64;
    if (room <= 0)
        return position > 0 ? 100 : 0;
    return static_cast<int8_t>(std::min<int64_t>(int64_t(position) * 100 / room, 100));
}

uint32_t Demo::KilobytesUsed() const {
    return position / 8192;
}

// ---- Pass-throughs ---------------------------------------------------------------

int32_t DemoLong(int32_t value) {
    uint32_t recorded;
    if (PassBits(uint32_t(value), 32, &recorded))
        return int32_t(recorded);
    return value;
}

int16_t DemoShort(int16_t value) {
    uint32_t recorded;
    if (PassBits(uint16_t(value), 16, &recorded))
        return int16_t(uint16_t(recorded));
    return value;
}

int8_t DemoChar(int8_t value) {
    uint32_t recorded;
    if (PassBits(uint8_t(value), 8, &recorded))
        return int8_t(uint8_t(recorded));
    return value;
}

uint8_t DemoBit(uint8_t value) {
    uint32_t recorded;
    if (PassBits(value != 0, 1, &recorded))
        return uint8_t(recorded);
    return value;
}

uint8_t DemoKey(int16_t n) {
    return DemoBit(TaskKey(n));
}

uint8_t DemoButton() {
    return DemoBit(PlatformIsButtonDown() ? 1 : 0);
}

uint8_t DemoModifier(int16_t modifiers) {
    return DemoBit(ModifierEvent(modifiers));
}

uint8_t DemoAuto(int16_t key) {
    return DemoBit(AutoKeyEvent(key));
}

uint8_t DemoEvent(int16_t key, int16_t modifiers) {
    return DemoBit(KeyEvent(key, modifiers));
}

void DemoMouse(Point* point) {
    const Point live = PointerInCurrentPort();
    point->h = DemoShort(live.h);
    point->v = DemoShort(live.v);
}

Point DemoMouseDelta() {
    const Point live = GetMouseDelta();
    Point delta;
    delta.h = DemoShort(live.h);
    delta.v = DemoShort(live.v);
    return delta;
}

uint8_t DemoClick(int16_t* h, int16_t* v) {
    int16_t clickH = h ? *h : 0;
    int16_t clickV = v ? *v : 0;
    uint8_t click = ClickEvent(&clickH, &clickV);
    // The three values pass only together, so a stream never holds a
    // position without its click.
    if (BitsAvailable(33)) {
        clickH = DemoShort(clickH);
        clickV = DemoShort(clickV);
        click = DemoBit(click);
    }
    if (h)
        *h = clickH;
    if (v)
        *v = clickV;
    return click;
}

void CheckDemo2(ConstStringPtr, long) {}
