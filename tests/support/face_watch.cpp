// Watches the pixels of an X window and prints when its clock face changes, timed against the
// wall clock. Once the window has settled it watches the whole window for a while to find the part
// that changes (the time of day), then reads only that part every `poll-ms` and prints for each
// change:
//   flip <wall-clock ms> <ms after the whole second> <ms since the read before> <ms queued>
// The time is taken when the read that saw the change returned, so "ms after the whole second" is
// an upper bound, too high by at most the read before's distance; a change seen up to half a
// second before a whole second counts as that much before it (negative). "ms queued" is how long
// the processes named by PID (the clock and the X server) waited for a CPU since the whole second,
// as the kernel counts it (/proc/PID/schedstat): a busy machine's share of the delay.
// Usage: face_watch WINDOW-ID FLIPS [poll-ms=2] [PID...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::system_clock;

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDestroyer>;

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
    bool empty() const { return right < left; }
    void add(int x, int y) {
        if (empty()) {
            left = right = x;
            top = bottom = y;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Nanoseconds the processes' main threads have waited on a run queue, in all.
long long queuedNs(const std::vector<long>& pids) {
    long long total = 0;
    for (const long pid : pids) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
        long long running = 0, waiting = 0;
        if (stat >> running >> waiting) total += waiting;
    }
    return total;
}

int ignoreErrors(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}

double wallMs(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

long long wholeSecond(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

Image read(Display* display, Window window, int x, int y, int width, int height) {
    return Image(XGetImage(display, window, x, y, static_cast<unsigned>(width),
                           static_cast<unsigned>(height), AllPlanes, ZPixmap));
}

bool same(const XImage& a, const XImage& b) {
    return std::memcmp(a.data, b.data, static_cast<std::size_t>(a.bytes_per_line) * a.height) == 0;
}

// The pixels that differ between two reads of the same area, added to `box`.
void addChanges(const XImage& a, const XImage& b, Box& box) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (XGetPixel(const_cast<XImage*>(&a), x, y) !=
                XGetPixel(const_cast<XImage*>(&b), x, y))
                box.add(x, y);
}

// What changes in the window over about two seconds, read every 10 ms.
Box changesOverTwoSeconds(Display* display, Window window, int width, int height) {
    Box box;
    Image last = read(display, window, 0, 0, width, height);
    const auto until = Clock::now() + std::chrono::milliseconds(2200);
    while (last && Clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Image now = read(display, window, 0, 0, width, height);
        if (!now) break;
        if (!same(*last, *now)) addChanges(*last, *now, box);
        last = std::move(now);
    }
    return box;
}

// The part of the window that changes once it has settled: a window still being laid out or
// painted changes all over.
Box changingPart(Display* display, Window window) {
    Box box;
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) return {};
        box = changesOverTwoSeconds(display, window, attributes.width, attributes.height);
        const int area = (box.right - box.left + 1) * (box.bottom - box.top + 1);
        if (!box.empty() && area * 4 < attributes.width * attributes.height) break;
    }
    return box;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: face_watch WINDOW-ID FLIPS [poll-ms] [PID...]\n");
        return 2;
    }
    const auto window = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const int flips = std::atoi(argv[2]);
    const auto poll =
        std::chrono::microseconds(static_cast<long>((argc > 3 ? std::atof(argv[3]) : 2.0) * 1000));
    std::vector<long> pids;
    for (int i = 4; i < argc; ++i) pids.push_back(std::atol(argv[i]));
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "face_watch: no X display\n");
        return 1;
    }
    // A window that goes away ends the watch through a failed read, not through Xlib's exit.
    XSetErrorHandler(ignoreErrors);
    const Box box = changingPart(display.get(), window);
    if (box.empty()) {
        std::fprintf(stderr, "face_watch: nothing in the window changes\n");
        return 1;
    }
    const int width = box.right - box.left + 1;
    const int height = box.bottom - box.top + 1;
    std::fprintf(stderr, "face_watch: watching %dx%d at %d,%d\n", width, height, box.left, box.top);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Image last = read(display.get(), window, box.left, box.top, width, height);
    auto lastAsked = Clock::now();
    long long queuedBefore = queuedNs(pids);  // at the last read before the current second
    long long queuedLast = queuedBefore;
    const auto until = Clock::now() + std::chrono::seconds(flips + 5);
    for (int seen = 0; last && seen < flips && Clock::now() < until;) {
        std::this_thread::sleep_for(poll);
        const auto asked = Clock::now();
        Image now = read(display.get(), window, box.left, box.top, width, height);
        const auto answered = Clock::now();
        if (!now) break;
        const long long queued = queuedNs(pids);
        if (wholeSecond(asked) != wholeSecond(lastAsked)) queuedBefore = queuedLast;
        if (!same(*last, *now)) {
            const double at = wallMs(answered);
            double after = at - 1000.0 * static_cast<long long>(at / 1000.0);
            if (after >= 500.0) after -= 1000.0;
            std::printf("flip %.3f %.3f %.3f %.3f\n", at, after, at - wallMs(lastAsked),
                        static_cast<double>(queued - queuedBefore) / 1e6);
            ++seen;
        }
        queuedLast = queued;
        last = std::move(now);
        lastAsked = asked;
    }
    return 0;
}
