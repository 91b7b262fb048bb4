// Sound fixtures written on the spot: a sine tone as a 16-bit mono WAV, or
// encoded to MP3 with LAME for the places that go by the ".mp3" name.
// Targets that write MP3 call salon_test_uses_lame() in their CMakeLists.txt.
#pragma once

#include <lame/lame.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

constexpr int kToneRate = 22050;

inline std::vector<int16_t> sineSamples(double seconds, double hz) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * kToneRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / kToneRate));
    return samples;
}

inline void writeToneWav(const std::string& path, double seconds, double hz = 440.0) {
    const std::vector<int16_t> samples = sineSamples(seconds, hz);
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kToneRate);
    put32(kToneRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

inline void writeToneMp3(const std::string& path, double seconds, double hz = 330.0) {
    const std::vector<int16_t> samples = sineSamples(seconds, hz);
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 1);
    lame_set_in_samplerate(lame, kToneRate);
    lame_set_mode(lame, MONO);
    lame_init_params(lame);
    // LAME's own bound for its output: 1.25 times the samples and 7200 bytes, and as much for the flush.
    std::vector<unsigned char> mp3(samples.size() * 5 / 4 + 7200 + 7200);
    int n = lame_encode_buffer(lame, samples.data(), nullptr, static_cast<int>(samples.size()), mp3.data(),
                               static_cast<int>(mp3.size()));
    n += lame_encode_flush(lame, mp3.data() + n, static_cast<int>(mp3.size()) - n);
    lame_close(lame);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(mp3.data()), n);
}

}  // namespace testsupport
