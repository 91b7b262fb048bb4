// Turns a finished Sound into MP3 bytes with LAME (CBR, 44.1 kHz, no ID3).
// Design note: MP3 adds silence at both ends, which gapless decoders remove
// by reading the delay and padding from the Info frame. A loop is encoded
// with a little of its own end before it and its start after it, and those
// extra samples are added to the delay and padding the Info frame declares:
// the decoder then starts in the middle of continuous sound, so the seam has
// neither a gap nor the codec's start-up smear.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/Signal.h"

namespace soundgen {

struct Mp3Result {
    std::vector<uint8_t> bytes;  // empty on failure
    std::string error;           // what went wrong, for the build log
};

// kbps: a CBR bit rate LAME accepts for 44.1 kHz (e.g. 96 for mono, 160 for stereo).
Mp3Result encodeMp3(const Sound& sound, int kbps);

}  // namespace soundgen
