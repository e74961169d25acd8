/*
 * Carries one MIDI command string to the System as UTF-8, with the reply buffer passed both ways.
 */
#include "platform/system_calls.h"

#include <QByteArray>
#include <algorithm>

namespace platform {

std::int32_t SystemCalls::mciSendStringA(const QString& command, QString& reply,
                                         std::int32_t length, std::int32_t /*callback*/) {
    QByteArray buffer = reply.toUtf8();
    // The buffer is cut or padded with blanks to `length` bytes, and to none when `length` is
    // negative.
    buffer.resize(std::max(length, 0), ' ');
    const QByteArray text = command.toUtf8();
    const std::int32_t result = system_.sendMciString(
        std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
        std::span<char>(buffer.data(), static_cast<std::size_t>(buffer.size())));
    reply = QString::fromUtf8(buffer.constData(), buffer.size());
    return result;
}

}  // namespace platform
