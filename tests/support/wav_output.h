#pragma once

#include <string>

#include "platform/sound/limited_output.h"

namespace sound_test {

// An output that writes the limited sound as 16-bit stereo WAV to `path`, one period at a time
// as real time reaches it, as a sound server would take it. For SynthOptions::ownOutputs.
sound::OutputMaker wavFileOutput(std::string path);

}  // namespace sound_test
