#include "tools/soundgen/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cstring>  // memcmp for the Info frame's marker

#include "tools/soundgen/Dsp.h"

namespace soundgen {
namespace {

// Samples of the loop's own end / start wrapped around it before encoding.
constexpr int kLoopGuard = 1152;

// The CRC-16 (poly 0xA001, reflected) LAME protects its tag with.
uint16_t crc16(const uint8_t* data, size_t n) {
    uint16_t crc = 0;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

// Finds the LAME extension inside the Info frame; returns its offset or −1.
int lameTagOffset(const std::vector<uint8_t>& frame) {
    for (size_t i = 4; i + 4 <= std::min<size_t>(frame.size(), 64); ++i) {
        if (std::memcmp(&frame[i], "Info", 4) != 0 && std::memcmp(&frame[i], "Xing", 4) != 0) continue;
        size_t lame = i + 120;  // marker, flags, frames, bytes, 100-byte TOC, quality
        if (lame + 36 <= frame.size() && std::memcmp(&frame[lame], "LAME", 4) == 0) return static_cast<int>(lame);
        return -1;
    }
    return -1;
}

// Adds `extra` samples to the delay and padding the tag declares and
// re-signs it. False when the tag is missing, corrupt or the fields overflow.
bool widenGaplessTrim(std::vector<uint8_t>& frame, int extra, std::string& error) {
    int tag = lameTagOffset(frame);
    if (tag < 0) { error = "no LAME tag in the Info frame"; return false; }
    const size_t crcAt = static_cast<size_t>(tag) + 34;
    uint16_t stored = static_cast<uint16_t>((frame[crcAt] << 8) | frame[crcAt + 1]);
    if (crc16(frame.data(), crcAt) != stored) { error = "LAME tag CRC does not match"; return false; }

    uint8_t* dp = &frame[tag + 21];
    int delay = (dp[0] << 4) | (dp[1] >> 4);
    int padding = ((dp[1] & 0x0F) << 8) | dp[2];
    delay += extra;
    padding += extra;
    if (delay > 0xFFF || padding > 0xFFF) { error = "gapless trim does not fit the tag"; return false; }
    dp[0] = static_cast<uint8_t>(delay >> 4);
    dp[1] = static_cast<uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
    dp[2] = static_cast<uint8_t>(padding & 0xFF);

    uint16_t crc = crc16(frame.data(), crcAt);
    frame[crcAt] = static_cast<uint8_t>(crc >> 8);
    frame[crcAt + 1] = static_cast<uint8_t>(crc & 0xFF);
    return true;
}

// The samples handed to LAME: the sound itself, or a loop with guards.
Stereo encoderInput(const Sound& s) {
    if (!s.loop) return s.pcm;
    const int n = s.pcm.size();
    Stereo out(n + 2 * kLoopGuard);
    for (int i = 0; i < out.size(); ++i) {
        int src = ((i - kLoopGuard) % n + n) % n;
        out.left[i] = s.pcm.left[src];
        if (!s.pcm.right.empty()) out.right[i] = s.pcm.right[src];
    }
    return out;
}

}  // namespace

Mp3Result encodeMp3(const Sound& sound, int kbps) {
    Mp3Result result;
    if (sound.pcm.size() == 0) { result.error = "empty sound"; return result; }
    if (sound.loop && sound.pcm.size() < kLoopGuard) { result.error = "loop shorter than its guard"; return result; }

    lame_global_flags* gfp = lame_init();
    if (!gfp) { result.error = "lame_init failed"; return result; }
    const bool stereo = sound.channels == 2;
    lame_set_num_channels(gfp, stereo ? 2 : 1);
    lame_set_in_samplerate(gfp, kRate);
    lame_set_out_samplerate(gfp, kRate);
    lame_set_mode(gfp, stereo ? JOINT_STEREO : MONO);
    lame_set_VBR(gfp, vbr_off);
    lame_set_brate(gfp, kbps);
    lame_set_quality(gfp, 2);
    lame_set_bWriteVbrTag(gfp, 1);            // the Info frame carries the gapless trim
    lame_set_write_id3tag_automatic(gfp, 0);  // no ID3: nothing dated or host-specific
    if (lame_init_params(gfp) < 0) {
        lame_close(gfp);
        result.error = "lame_init_params rejected the settings";
        return result;
    }

    const Stereo in = encoderInput(sound);
    const int chunk = 8192;
    std::vector<uint8_t> buf(chunk * 5 / 4 + 7200);
    std::vector<uint8_t>& out = result.bytes;
    for (int at = 0; at < in.size(); at += chunk) {
        int n = std::min(chunk, in.size() - at);
        int got = lame_encode_buffer_ieee_float(gfp, &in.left[at], stereo ? &in.right[at] : nullptr, n,
                                                buf.data(), static_cast<int>(buf.size()));
        if (got < 0) break;
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    int got = lame_encode_flush(gfp, buf.data(), static_cast<int>(buf.size()));
    if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);

    // LAME left room for the Info frame at the start; fill it in now that
    // the totals are known.
    std::vector<uint8_t> tag(4096);
    size_t tagSize = lame_get_lametag_frame(gfp, tag.data(), tag.size());
    lame_close(gfp);
    if (tagSize == 0 || tagSize > out.size()) {
        result.bytes.clear();
        result.error = "LAME wrote no Info frame";
        return result;
    }
    tag.resize(tagSize);
    if (sound.loop && !widenGaplessTrim(tag, kLoopGuard, result.error)) {
        result.bytes.clear();
        return result;
    }
    std::copy(tag.begin(), tag.end(), out.begin());
    return result;
}

}  // namespace soundgen
