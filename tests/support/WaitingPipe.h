// A named pipe with a thread blocked in opening one of its ends, as another
// program waiting at a pipe the user made leaves it: a writer waits until
// something opens the pipe for reading, a reader until something opens it
// for writing (or for reading and writing). An open of the other end lets
// it go even when it does not wait itself and is closed at once, so a
// program that only looked at the pipe shows by the waiter going on.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

class WaitingPipe {
public:
    enum class Side { writer, reader };

    // Makes the pipe at the path and returns once the thread waits in its
    // open (Waiting() false when the pipe could not be made).
    WaitingPipe(const std::string& path, Side side) : path_(path), side_(side) {
        if (mkfifo(path.c_str(), 0600) != 0 || pipe2(done_, O_CLOEXEC) != 0)
            return;
        waiter_ = std::thread([this] {
            tid_.store(int(gettid()));
            const int fd =
                open(path_.c_str(), (side_ == Side::writer ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
            const char mark = 'x';
            if (write(done_[1], &mark, 1) != 1) {
                // The test sees the waiter as still waiting; it is let go
                // anyway.
            }
            if (fd >= 0)
                close(fd);
        });
        waiting_ = InOpen();
    }

    ~WaitingPipe() {
        if (waiter_.joinable()) {
            // Opens the other end until the waiter's open has returned: one
            // open lets it go once it waits.
            while (!LetGoWithin(100)) {
            }
            waiter_.join();
        }
        for (const int fd : done_) {
            if (fd >= 0)
                close(fd);
        }
    }

    WaitingPipe(const WaitingPipe&) = delete;
    WaitingPipe& operator=(const WaitingPipe&) = delete;

    bool Waiting() const { return waiting_; }
    const std::string& Path() const { return path_; }
    // Readable once the waiter's open has returned.
    int Done() const { return done_[0]; }

private:
    // Whether the thread is blocked in its open, looked at until it is: the
    // system call it waits in, as /proc shows it. False when it returned
    // instead or never got there.
    bool InOpen() const {
        const std::string at = "/proc/self/task/";
        for (int look = 0; look < 20000; ++look) {
            pollfd done{done_[0], POLLIN, 0};
            if (poll(&done, 1, 0) > 0)
                return false;
            if (const int tid = tid_.load(); tid != 0) {
                std::ifstream syscall(at + std::to_string(tid) + "/syscall");
                long number = -1;
                if (syscall >> number && number == SYS_openat)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    bool LetGoWithin(int ms) {
        const int other = open(path_.c_str(), (side_ == Side::writer ? O_RDONLY : O_WRONLY) |
                                                  O_NONBLOCK | O_CLOEXEC);
        pollfd done{done_[0], POLLIN, 0};
        const bool gone = poll(&done, 1, ms) > 0;
        if (other >= 0)
            close(other);
        return gone;
    }

    std::string path_;
    Side side_;
    int done_[2] = {-1, -1};
    std::atomic<int> tid_{0};
    std::thread waiter_;
    bool waiting_ = false;
};

// The paths of the pipes whose waiters were let go, after a wait of the
// milliseconds that gives each waiter let go the time to go on: empty when
// none was.
inline std::vector<std::string> PipesLetGo(const std::vector<const WaitingPipe*>& pipes, int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    std::vector<pollfd> done;
    for (const WaitingPipe* pipe : pipes)
        done.push_back({pipe->Done(), POLLIN, 0});
    std::vector<std::string> gone;
    int ready = 0;
    do
        ready = poll(done.data(), done.size(), 0);
    while (ready < 0 && errno == EINTR);
    for (size_t i = 0; ready > 0 && i < done.size(); ++i) {
        if (done[i].revents != 0)
            gone.push_back(pipes[i]->Path());
    }
    return gone;
}
