// Watches a sound stream (raw 16-bit stereo at 44.1 kHz on standard input, as `parec --raw`
// gives it) and prints, with the wall-clock time in milliseconds, each change between sound and
// silence: "sound <ms>" when a sample passes the threshold after silence, "silence <ms>" when
// no sample has passed it for the quiet time after sound.
// Usage: sound_watch [threshold=300] [quiet-ms=500]
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

std::int64_t wallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char* argv[]) {
    const int threshold = argc > 1 ? std::atoi(argv[1]) : 300;
    const std::int64_t quietMs = argc > 2 ? std::atoll(argv[2]) : 500;
    constexpr std::size_t kFramesPerRead = 441;  // 10 ms
    std::vector<std::int16_t> samples(kFramesPerRead * 2);
    bool sounding = false;
    std::int64_t lastLoud = 0;
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    while (true) {
        const std::size_t got =
            std::fread(samples.data(), sizeof(std::int16_t), samples.size(), stdin);
        if (got == 0) break;
        const std::int64_t now = wallMs();
        bool loud = false;
        for (std::size_t i = 0; i < got; ++i) loud = loud || std::abs(samples[i]) > threshold;
        if (loud) {
            if (!sounding) std::printf("sound %lld\n", static_cast<long long>(now));
            sounding = true;
            lastLoud = now;
        } else if (sounding && now - lastLoud >= quietMs) {
            std::printf("silence %lld\n", static_cast<long long>(lastLoud));
            sounding = false;
        }
    }
    return 0;
}
