#pragma once

#include <cstdint>

namespace sound::mci {

// Error codes of the command strings, numbered like the classic MCI errors they stand for so a
// caller that logs them sees familiar values.
inline constexpr std::int32_t ok = 0;
inline constexpr std::int32_t unrecognizedCommand = 261;  // MCIERR_UNRECOGNIZED_COMMAND
inline constexpr std::int32_t deviceNotOpen = 263;        // MCIERR_INVALID_DEVICE_NAME
inline constexpr std::int32_t fileNotFound = 275;         // MCIERR_FILE_NOT_FOUND
inline constexpr std::int32_t deviceNotReady = 276;       // MCIERR_DEVICE_NOT_READY (no SoundFont)
inline constexpr std::int32_t duplicateAlias = 289;       // MCIERR_DUPLICATE_ALIAS
inline constexpr std::int32_t invalidFile = 296;          // MCIERR_INVALID_FILE
inline constexpr std::int32_t noAudioOutput = 343;        // MCIERR_SEQ_NOMIDIPRESENT

}  // namespace sound::mci
