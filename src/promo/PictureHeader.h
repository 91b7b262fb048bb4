// What a downloaded picture claims to be, read from its first bytes only, so
// a picture that would be too big is refused before anything decodes it.
//
// Design note: the bytes are read by the engine's Image::probeSize, the same
// reading that guards its decoder (PNG and JPEG only; anything unreadable is
// not a picture); only the limits here are the feed's own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PictureHeader {
    enum class Kind { None, Png, Jpeg };
    Kind kind = Kind::None;
    int width = 0;
    int height = 0;
};

struct PictureLimits {
    int maxWidth = 1024;
    int maxHeight = 1024;
    size_t maxBytes = 2 * 1024 * 1024;
};

// Kind None when the bytes are neither a PNG nor a JPEG with a frame header.
PictureHeader readPictureHeader(const uint8_t* data, size_t size);

// "" when the picture may be decoded, otherwise why not (our text).
std::string checkPicture(const uint8_t* data, size_t size, const PictureLimits& limits = PictureLimits());
