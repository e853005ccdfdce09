// A device thread for the thread tests: pulls headless device output on its
// own thread until destroyed, as SDL's audio thread asks for it.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/platform/headless/QN_HeadlessAudio.h"

class AudioThread {
public:
    // Each pull asks for this many stereo 16-bit frames.
    explicit AudioThread(int32_t framesPerPull = 512)
        : thread([this, framesPerPull] {
              std::vector<uint8_t> out(size_t(framesPerPull) * 4);
              while (!stop.load()) {
                  if (!HeadlessAudioPull(out.data(), framesPerPull))
                      std::this_thread::yield();
                  ++pulls;
              }
          }) {}
    ~AudioThread() {
        stop = true;
        thread.join();
    }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // Waits until the thread has pulled n more times.
    void Await(int n) {
        const int target = pulls.load() + n;
        while (pulls.load() < target)
            std::this_thread::yield();
    }

private:
    std::atomic<bool> stop{false};
    std::atomic<int> pulls{0};
    std::thread thread;
};
