#pragma once

// WAV files written while the sound device played: FluidSynth's file driver and parecord.

#include <QFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace mci_test {

struct Wav {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, full scale at 1.0

    std::int64_t frames() const { return channels ? std::int64_t(samples.size()) / channels : 0; }
    double seconds() const { return rate ? double(frames()) / rate : 0.0; }

    // The loudest sample of the frames between two times in seconds, in dBFS; -200 for digital
    // silence or an empty range.
    double peakDb(double from, double to) const {
        auto frameAt = [&](double s) {
            return std::clamp<std::int64_t>(std::llround(s * rate), 0, frames());
        };
        float peak = 0;
        for (std::int64_t i = frameAt(from) * channels; i < frameAt(to) * channels; ++i) {
            peak = std::max(peak, std::fabs(samples[std::size_t(i)]));
        }
        return peak > 0 ? 20.0 * std::log10(peak) : -200.0;
    }
    double tailPeakDb(double lastSeconds) const {
        return peakDb(seconds() - lastSeconds, seconds());
    }
    double peakDb() const { return peakDb(0, seconds()); }

    // The first and the last frame with a sample above the level in dBFS, or -1.
    std::int64_t firstFrameAbove(double db) const {
        const float level = float(std::pow(10.0, db / 20.0));
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (std::fabs(samples[i]) > level) return std::int64_t(i) / channels;
        }
        return -1;
    }
    std::int64_t lastFrameAbove(double db) const {
        const float level = float(std::pow(10.0, db / 20.0));
        for (std::size_t i = samples.size(); i-- > 0;) {
            if (std::fabs(samples[i]) > level) return std::int64_t(i) / channels;
        }
        return -1;
    }
};

// 16-bit PCM or 32-bit float. A data chunk whose size was never filled in (a recorder stopped
// before it finished the header) runs to the end of the file.
inline std::optional<Wav> readWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray b = file.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") return std::nullopt;
    // Byte by byte: GCC's bounds check can't follow an unaligned read through QByteArray.
    auto byte = [&](qsizetype at) { return quint32(quint8(b.at(at))); };
    auto u16 = [&](qsizetype at) { return quint16(byte(at) | byte(at + 1) << 8); };
    auto u32 = [&](qsizetype at) { return u16(at) | quint32(u16(at + 2)) << 16; };

    Wav wav;
    int format = 0;
    int bits = 0;
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16 && body + 16 <= b.size()) {
            format = u16(body);
            wav.channels = u16(body + 2);
            wav.rate = int(u32(body + 4));
            bits = u16(body + 14);
            if (format == 0xFFFE && size >= 26) format = u16(body + 24);  // extensible
        } else if (id == "data") {
            if (size == 0 || body + size > b.size()) size = b.size() - body;
            if (wav.channels <= 0 || wav.rate <= 0) return std::nullopt;
            if (format == 1 && bits == 16) {
                for (qsizetype i = body; i + 2 <= body + size; i += 2) {
                    wav.samples.push_back(float(qint16(u16(i))) / 32768.0f);
                }
            } else if (format == 3 && bits == 32) {
                for (qsizetype i = body; i + 4 <= body + size; i += 4) {
                    const quint32 raw = u32(i);
                    float v;
                    std::memcpy(&v, &raw, sizeof v);
                    wav.samples.push_back(v);
                }
            } else {
                return std::nullopt;
            }
            wav.samples.resize(std::size_t(wav.frames() * wav.channels));
            return wav;
        }
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

}  // namespace mci_test
