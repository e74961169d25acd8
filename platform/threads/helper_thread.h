#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// A call that may hang in a system service (a sound server, a bus daemon), run on a thread of
// its own. The destructor waits for it at most `exitWait`, then leaves it to end by itself, so the
// call must hold what it uses (shared state, copies) and never its owner.
class HelperThread {
public:
    explicit HelperThread(std::chrono::milliseconds exitWait = std::chrono::milliseconds(500))
        : exitWait_(exitWait) {}
    ~HelperThread();
    HelperThread(const HelperThread&) = delete;
    HelperThread& operator=(const HelperThread&) = delete;

    // Runs `call`; false when no thread can be had, or one runs already.
    bool start(std::function<void()> call);
    bool running() const { return thread_.joinable(); }
    // The owner knows the call hangs: at its end, no wait.
    void leaveAtExit() { exitWait_ = std::chrono::milliseconds(0); }

    // Helpers of the process that were left running at their owner's end. A program that
    // ends while one is left skips the libraries' clean-up, which would wait for it.
    static int leftBehind();

private:
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool finished = false;
    };
    std::chrono::milliseconds exitWait_;
    std::shared_ptr<Done> done_;
    std::thread thread_;
};

}  // namespace platform
