// Any command text and any reply buffer: the interpreter answers within the buffer, leaves it
// untouched on failure, and only calls the sequencer as its contract allows.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "platform/sound/command_interpreter.h"
#include "platform/sound/mci_errors.h"
#include "platform/sound/sequencer.h"

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

// Answers as the input bytes say, and checks that nothing comes while no piece is open.
class FuzzSequencer final : public sound::Sequencer {
public:
    std::int32_t open(std::string_view) override {
        check(!open_);
        open_ = openResult == sound::mci::ok;
        return openResult;
    }
    std::int32_t play() override {
        check(open_);
        return playResult;
    }
    void stop() override { check(open_); }
    void close() override {
        check(open_);
        open_ = false;
    }
    std::int64_t lengthMs() const override {
        check(open_);
        return value;
    }
    std::int64_t positionMs() const override {
        check(open_);
        return ~value;  // another value, INT64_MAX among them
    }

    bool open_ = false;
    std::int32_t openResult = sound::mci::ok;
    std::int32_t playResult = sound::mci::ok;
    std::int64_t value = 0;
};

}  // namespace

// Input: reply size, sequencer answers, then commands separated by newlines.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t replySize = data[0] % 40;
    FuzzSequencer sequencer;
    sequencer.openResult = data[1] & 1 ? sound::mci::fileNotFound : sound::mci::ok;
    sequencer.playResult = data[1] & 2 ? sound::mci::noAudioOutput : sound::mci::ok;
    sequencer.value = static_cast<std::int64_t>(data[2]) << (data[3] % 56);
    if (data[1] & 4) sequencer.value = INT64_MIN;
    sound::CommandInterpreter mci(sequencer);

    std::string_view rest(reinterpret_cast<const char*>(data) + 4, size - 4);
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view command = rest.substr(0, end);
        std::vector<char> reply(replySize + 8, '\x55');
        const std::span<char> buffer(reply.data(), replySize);
        const std::int32_t result = mci.execute(command, buffer);
        check(mci.isOpen() == sequencer.open_);
        for (std::size_t i = replySize; i < reply.size(); ++i) check(reply[i] == '\x55');
        if (result != sound::mci::ok) {
            for (char c : reply) check(c == '\x55');
        } else if (replySize > 0) {
            check(std::memchr(reply.data(), '\0', replySize) != nullptr);
        }
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return 0;
}
