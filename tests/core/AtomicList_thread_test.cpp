// The atomic lists shared with the sound callbacks, driven from two
// threads. Run under ThreadSanitizer and AddressSanitizer: a link freed
// under a walker or an unlocked shared access shows up there.
#include "engine/core/QN_AtomicList.h"
#include "engine/core/QN_Atomics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

struct Sound {
    explicit Sound(int v) : value(v) {}
    int value;
    int16_t useCount = 0;
};

struct Channel : AtomicLink {
    explicit Channel(int v) : volume(v) {}
    int volume;
};

// How long the failing case of an ordering test gets to show itself.
constexpr auto kWindow = std::chrono::milliseconds(50);

} // namespace

// A "mixer" thread walks the list of sounds again and again, reading every
// sound, while the main thread loads sounds, unloads them and frees them.
TEST(AtomicListThreads, ItemsFreedWhileAnotherThreadWalks) {
    AtomicItemListTemplate<Sound*> soundLIST;
    std::atomic<bool> stop{false};
    std::atomic<long> walks{0};

    std::thread mixer([&] {
        while (!stop.load()) {
            long sum = 0;
            soundLIST.ForEachItem([&](Sound* sound) {
                sum += sound->value;
                AtomicAdd16(1, &sound->useCount);
                AtomicAdd16(-1, &sound->useCount);
            });
            EXPECT_GE(sum, 0);
            walks.fetch_add(1);
        }
    });

    std::vector<Sound*> loaded;
    for (int round = 0; round < 4000 || walks.load() < 200; ++round) {
        Sound* sound = new Sound(round % 100);
        ASSERT_EQ(soundLIST.AddItem(sound), 1);
        loaded.push_back(sound);
        if (loaded.size() > 8) {
            // Unload from the middle, the front and the back in turn.
            size_t at = (round % 3 == 0)   ? 0
                        : (round % 3 == 1) ? loaded.size() / 2
                                           : loaded.size() - 1;
            Sound* gone = loaded[at];
            loaded.erase(loaded.begin() + long(at));
            ASSERT_EQ(soundLIST.RemoveItem(gone), 1);
            delete gone;
        }
    }
    stop.store(true);
    mixer.join();
    for (Sound* sound : loaded) {
        EXPECT_EQ(sound->useCount, 0);
        soundLIST.RemoveItem(sound);
        delete sound;
    }
    EXPECT_EQ(soundLIST.Size(), 0u);
}

// The same with caller-owned links, walked with First/Next under a ReadLock
// as the mixer's own loops do.
TEST(AtomicListThreads, LinksFreedWhileAnotherThreadWalksUnderAReadLock) {
    AtomicListTemplate<Channel> channels;
    std::atomic<bool> stop{false};

    std::thread mixer([&] {
        while (!stop.load()) {
            AtomicListTemplate<Channel>::ReadLock lock(channels);
            long total = 0;
            for (Channel* c = channels.First(); c; c = channels.Next(c))
                total += c->volume;
            EXPECT_GE(total, 0);
            EXPECT_LE(channels.Size(), 12u);
        }
    });

    std::vector<Channel*> open;
    for (int round = 0; round < 4000; ++round) {
        Channel* channel = new Channel(round % 64);
        if (round % 2)
            channels.AddFirst(channel);
        else
            channels.AddLast(channel);
        open.push_back(channel);
        if (open.size() > 10) {
            Channel* gone = open[size_t(round) % open.size()];
            open.erase(std::find(open.begin(), open.end(), gone));
            channels.Remove(gone);
            delete gone;
        }
    }
    stop.store(true);
    mixer.join();
    while (Channel* c = channels.RemoveFirst())
        delete c;
    open.clear();
}

// While another thread walks, a change by the owner waits for the walk to end.
TEST(AtomicListThreads, TheOwnersChangeWaitsForAForeignWalk) {
    Channel a(1), b(2);
    AtomicListTemplate<Channel> channels;
    channels.AddLast(&a);
    std::atomic<bool> walking{false};
    std::atomic<bool> walkDone{false};

    std::thread mixer([&] {
        channels.ForEach([&](Channel*) {
            walking.store(true);
            std::this_thread::sleep_for(kWindow);
            walkDone.store(true);
        });
    });
    while (!walking.load())
        std::this_thread::yield();
    channels.AddLast(&b);
    EXPECT_TRUE(walkDone.load());
    mixer.join();
    EXPECT_EQ(channels.Size(), 2u);
}

// A reader off the owner thread waits while a writer on another thread
// holds the list (here a removal that is still comparing items).
TEST(AtomicListThreads, AForeignReaderWaitsForAWriter) {
    Sound a(1), b(2);
    AtomicItemListTemplate<Sound*> list;
    list.AddItem(&a);
    list.AddItem(&b);
    static std::atomic<bool> comparing{false};
    static std::atomic<bool> compareDone{false};
    comparing = false;
    compareDone = false;
    list.SetSearchItemProc(
        [](Sound* x, Sound* y, void*) -> uint8_t {
            comparing.store(true);
            std::this_thread::sleep_for(kWindow);
            compareDone.store(true);
            return x == y;
        },
        nullptr);

    std::thread writer([&] { EXPECT_EQ(list.RemoveItem(&a), 1); });
    std::thread reader([&] {
        while (!comparing.load())
            std::this_thread::yield();
        uint32_t size = list.Size();
        EXPECT_TRUE(compareDone.load());
        EXPECT_EQ(size, 1u);
    });
    writer.join();
    reader.join();
}

// The owner never takes the lock to read, so a foreign walk does not hold
// up the main thread's own walks. Should the owner block, the mixer gives
// up its lock after a while and the test fails instead of hanging.
TEST(AtomicListThreads, TheOwnerReadsWithoutWaitingForAForeignWalk) {
    Channel a(1);
    AtomicListTemplate<Channel> channels;
    channels.AddLast(&a);
    std::promise<void> release;
    std::future<void> released = release.get_future();
    std::atomic<bool> holding{false};
    std::atomic<bool> ownerGotThrough{false};

    std::thread mixer([&] {
        AtomicListTemplate<Channel>::ReadLock lock(channels);
        holding.store(true);
        ownerGotThrough.store(released.wait_for(std::chrono::seconds(5)) ==
                              std::future_status::ready);
    });
    while (!holding.load())
        std::this_thread::yield();
    const bool sawLink =
        channels.First() == &a && channels.Next(&a) == nullptr && channels.Size() == 1u;
    release.set_value();
    mixer.join();
    EXPECT_TRUE(sawLink);
    EXPECT_TRUE(ownerGotThrough.load());
}
