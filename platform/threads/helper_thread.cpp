/*
 * Runs one call on its own thread, which marks a shared Done block finished when the call returns;
 * the destructor waits on that block up to exitWait_, joining a finished thread or detaching and
 * counting a hung one.
 */
#include "platform/threads/helper_thread.h"

#include <atomic>
#include <system_error>

namespace platform {

namespace {
std::atomic<int> left{0};
}  // namespace

HelperThread::~HelperThread() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(done_->mutex);
    if (done_->changed.wait_for(lock, exitWait_, [this] { return done_->finished; })) {
        lock.unlock();
        thread_.join();
        return;
    }
    // Never decremented, even if the detached call later ends.
    ++left;
    thread_.detach();
}

bool HelperThread::start(std::function<void()> call) {
    if (thread_.joinable()) return false;
    done_ = std::make_shared<Done>();
    try {
        thread_ = std::thread([done = done_, call = std::move(call)] {
            call();
            std::lock_guard lock(done->mutex);
            done->finished = true;
            done->changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

int HelperThread::leftBehind() {
    return left.load();
}

}  // namespace platform
