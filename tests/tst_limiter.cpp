// The limiter on synthetic signals: what it lets through, how far it holds peaks down, and how
// it comes back.

#include <QtTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "platform/sound/limiter.h"

namespace {

constexpr double kRate = 44100;

double db(double gain) {
    return 20 * std::log10(gain);
}

float fromDb(double decibels) {
    return float(std::pow(10.0, decibels / 20));
}

// A sine of `frequency` Hz at `amplitude`, as both channels.
std::function<float(std::size_t)> sine(double frequency, float amplitude) {
    return [=](std::size_t i) {
        return amplitude * float(std::sin(2 * std::numbers::pi * frequency * double(i) / kRate));
    };
}

struct Run {
    std::vector<float> in, out, gain;  // gain after each block of 64 frames
};

// Feeds the signal through in blocks of 64 frames, as FluidSynth's buffers come.
Run limit(sound::Limiter& limiter, std::size_t frames,
          const std::function<float(std::size_t)>& signal) {
    Run run;
    run.in.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) run.in[i] = signal(i);
    run.out = run.in;
    std::vector<float> right = run.in;
    for (std::size_t at = 0; at < frames; at += 64) {
        const std::size_t n = std::min<std::size_t>(64, frames - at);
        limiter.process(run.out.data() + at, right.data() + at, n);
        run.gain.push_back(limiter.gain());
    }
    return run;
}

float peak(const std::vector<float>& v, std::size_t from = 0) {
    float p = 0;
    for (std::size_t i = from; i < v.size(); ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

// The plain clipper a limiter must not be: each sample cut at the ceiling, the signal otherwise
// untouched.
Run clip(float ceiling, std::size_t frames, const std::function<float(std::size_t)>& signal) {
    Run run;
    for (std::size_t i = 0; i < frames; ++i) {
        run.in.push_back(signal(i));
        run.out.push_back(std::clamp(run.in.back(), -ceiling, ceiling));
    }
    return run;
}

// How a stretch of sound is shaped: the share of its samples that sit at the ceiling, and its
// crest factor (peak over RMS), 3.01 dB for a sine.
struct Shape {
    double atCeiling = 0;
    double crestDb = 0;
};
Shape shapeOf(const std::vector<float>& v, std::size_t from, float ceiling) {
    std::size_t atCeiling = 0;
    double sumOfSquares = 0;
    for (std::size_t i = from; i < v.size(); ++i) {
        if (std::fabs(v[i]) >= ceiling) ++atCeiling;
        sumOfSquares += double(v[i]) * double(v[i]);
    }
    const double n = double(v.size() - from);
    return {double(atCeiling) / n, db(peak(v, from) / std::sqrt(sumOfSquares / n))};
}

}  // namespace

class LimiterTest : public QObject {
    Q_OBJECT

private slots:
    // Below the ceiling the sound passes untouched, only delayed.
    void quietSoundPassesUnchanged() {
        sound::Limiter limiter(kRate);
        const Run run = limit(limiter, 44100, sine(440, fromDb(-3)));
        const std::size_t delay = limiter.latencyFrames();
        QVERIFY(delay > 0 && delay <= std::size_t(0.005 * kRate));  // a few milliseconds
        for (std::size_t i = 0; i + delay < run.in.size(); ++i) {
            QCOMPARE(run.out[i + delay], run.in[i]);
        }
        QCOMPARE(limiter.gain(), 1.f);
    }

    void peaksNeverPassTheCeiling_data() {
        QTest::addColumn<double>("overDb");
        QTest::addColumn<int>("signal");  // 0: sine, 1: single-frame spikes, 2: noise-like chord
        QTest::newRow("sine 1 dB over") << 1.0 << 0;
        QTest::newRow("sine 24 dB over") << 24.0 << 0;
        QTest::newRow("lone spikes 40 dB over") << 40.0 << 1;
        QTest::newRow("dense chord 20 dB over") << 20.0 << 2;
    }

    void peaksNeverPassTheCeiling() {
        QFETCH(double, overDb);
        QFETCH(int, signal);
        sound::Limiter limiter(kRate);
        const float level = limiter.ceiling() * fromDb(overDb);
        std::function<float(std::size_t)> make = sine(440, level);
        if (signal == 1) {
            make = [level](std::size_t i) { return i % 5000 == 777 ? level : 0.01f; };
        } else if (signal == 2) {
            make = [level](std::size_t i) {
                float v = 0;
                for (double f : {55.0, 110.0, 261.6, 329.6, 392.0, 523.3, 1046.5, 3135.9}) {
                    v += float(std::sin(2 * std::numbers::pi * f * double(i) / kRate));
                }
                return level * v / 5;
            };
        }
        const Run run = limit(limiter, 2 * 44100, make);
        QVERIFY(peak(run.out) <= limiter.ceiling());
        // Limited, not silenced: the loudest frames come out near the ceiling.
        QVERIFY2(peak(run.out) > limiter.ceiling() * fromDb(-1),
                 qPrintable(QString::number(db(peak(run.out)))));
    }

    // A loud sine comes out a sine: its level is brought down by the gain, not by cutting the
    // peaks off. A plain clipper holds the peaks down as well, but flattens the tops: most of its
    // samples sit at the ceiling and its crest factor falls towards 0 dB. The clipper's rows
    // show that the checks see the difference.
    void loudSineKeepsItsShape_data() {
        QTest::addColumn<double>("overDb");
        QTest::addColumn<bool>("clipper");
        for (const double overDb : {1.0, 12.0, 24.0}) {
            QTest::addRow("limiter, sine %.0f dB over", overDb) << overDb << false;
            QTest::addRow("clipper, sine %.0f dB over", overDb) << overDb << true;
        }
    }
    void loudSineKeepsItsShape() {
        QFETCH(double, overDb);
        QFETCH(bool, clipper);
        sound::Limiter limiter(kRate);
        const float ceiling = limiter.ceiling();
        const auto signal = sine(440, ceiling * fromDb(overDb));
        const Run run =
            clipper ? clip(ceiling, 2 * 44100, signal) : limit(limiter, 2 * 44100, signal);
        const Shape shape = shapeOf(run.out, run.out.size() / 2, ceiling);  // the second second
        qInfo("%.2f %% of the samples at the ceiling, crest factor %.2f dB", 100 * shape.atCeiling,
              shape.crestDb);
        // Each check alone tells the limiter from the clipper.
        QCOMPARE(shape.atCeiling < 0.01, !clipper);
        QCOMPARE(std::fabs(shape.crestDb - 3.01) < 0.1, !clipper);
        QVERIFY(peak(run.out) <= ceiling);
    }

    // After a loud burst the gain holds, then rises smoothly back to unity within the release
    // time: 20 dB of reduction in 400 ms, once the 30 ms hold has passed.
    void gainReturnsToUnityAfterABurst() {
        sound::Limiter limiter(kRate);
        const float ceiling = limiter.ceiling();
        const std::size_t burst = std::size_t(0.2 * kRate);
        const Run run = limit(limiter, 2 * 44100, [&](std::size_t i) {
            return i < burst ? sine(440, ceiling * fromDb(20))(i) : sine(440, fromDb(-20))(i);
        });
        const auto blockAt = [](double seconds) { return std::size_t(seconds * kRate / 64); };
        QVERIFY(db(run.gain[blockAt(0.19)]) < -19);
        // Held over the hold time, then rising, not jumping: the hold must be over before it
        // moves, and 100 ms later it is still on its way.
        QVERIFY(db(run.gain[blockAt(0.2 + 0.025)]) < -19);
        QVERIFY(db(run.gain[blockAt(0.2 + 0.03 + 0.1)]) < -3);
        // Back to unity within hold, release and look-ahead (and a block's rounding).
        const std::size_t back = blockAt(0.2 + 0.03 + 0.4 + 0.02);
        QVERIFY2(db(run.gain[back]) > -0.1, qPrintable(QString::number(db(run.gain[back]))));
        // And the quiet sound after it comes out whole.
        QVERIFY(std::fabs(db(peak(run.out, back * 64)) - -20) < 0.05);
        // The gain it reports is the one the sound gets: each block's last frame leaves scaled by
        // it (and cut at the ceiling only where rounding would let it pass).
        const std::size_t delay = limiter.latencyFrames();
        for (std::size_t block = delay / 64 + 1; block < run.out.size() / 64; ++block) {
            const std::size_t last = block * 64 + 63;
            const float scaled =
                std::clamp(run.in[last - delay] * run.gain[block], -ceiling, ceiling);
            QVERIFY2(std::fabs(run.out[last] - scaled) <= 1e-6f,
                     qPrintable(QStringLiteral("block %1: %2 out, %3 in at gain %4")
                                    .arg(block)
                                    .arg(run.out[last])
                                    .arg(run.in[last - delay])
                                    .arg(run.gain[block])));
        }
    }

    // A held loud chord with a deep bass is limited by a steady gain: no ripple inside the bass
    // note's cycle, no pumping.
    void steadyGainOnAHeldChord() {
        sound::Limiter limiter(kRate);
        const float level = limiter.ceiling() * fromDb(12);
        const Run run = limit(limiter, 2 * 44100, [&](std::size_t i) {
            return level * float(0.6 * std::sin(2 * std::numbers::pi * 41.2 * double(i) / kRate) +
                                 0.4 * std::sin(2 * std::numbers::pi * 329.6 * double(i) / kRate));
        });
        const auto settled = run.gain.begin() + std::ptrdiff_t(run.gain.size() / 2);
        const auto [low, high] = std::minmax_element(settled, run.gain.end());
        qInfo("gain over the second second: %.2f to %.2f dB", db(*low), db(*high));
        QVERIFY(db(*high) - db(*low) < 0.5);
    }
};

QTEST_GUILESS_MAIN(LimiterTest)
#include "tst_limiter.moc"
