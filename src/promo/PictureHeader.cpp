// Included by fuzz/pictureheader_fuzz.cpp as well, hence the header by its
// own folder's name.
#include "PictureHeader.h"

#include <cstring>

namespace {

uint32_t bigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
uint16_t bigEndian16(const uint8_t* p) { return uint16_t((p[0] << 8) | p[1]); }

PictureHeader readPng(const uint8_t* data, size_t size) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PictureHeader header;
    // signature, then the IHDR chunk: length, type, width, height
    if (size < 24 || std::memcmp(data, kSignature, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return header;
    const uint32_t w = bigEndian32(data + 16);
    const uint32_t h = bigEndian32(data + 20);
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return header;
    header.kind = PictureHeader::Kind::Png;
    header.width = static_cast<int>(w);
    header.height = static_cast<int>(h);
    return header;
}

bool isFrameMarker(uint8_t m) {
    // SOF0..SOF15 but not DHT (C4), JPG (C8) or DAC (CC)
    return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

PictureHeader readJpeg(const uint8_t* data, size_t size) {
    PictureHeader header;
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) return header;
    size_t at = 2;
    while (at + 1 < size) {
        if (data[at] != 0xff) return header;  // markers must follow one another until the scan
        uint8_t marker = data[at + 1];
        if (marker == 0xff) {                 // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) return header;                    // end or scan before a frame
        if (at + 2 > size) return header;
        const uint16_t length = bigEndian16(data + at);
        if (length < 2 || at + length > size) return header;
        if (isFrameMarker(marker)) {
            if (length < 7) return header;
            const int h = bigEndian16(data + at + 3);
            const int w = bigEndian16(data + at + 5);
            if (w == 0 || h == 0) return header;  // a height left to a later DNL marker: not for us
            header.kind = PictureHeader::Kind::Jpeg;
            header.width = w;
            header.height = h;
            return header;
        }
        at += length;
    }
    return header;
}

}  // namespace

PictureHeader readPictureHeader(const uint8_t* data, size_t size) {
    if (!data || size == 0) return PictureHeader();
    PictureHeader png = readPng(data, size);
    if (png.kind != PictureHeader::Kind::None) return png;
    return readJpeg(data, size);
}

std::string checkPicture(const uint8_t* data, size_t size, const PictureLimits& limits) {
    if (!data || size == 0) return "empty body";
    if (size > limits.maxBytes)
        return std::to_string(size) + " bytes, more than " + std::to_string(limits.maxBytes);
    const PictureHeader header = readPictureHeader(data, size);
    if (header.kind == PictureHeader::Kind::None) return "neither a PNG nor a JPEG";
    if (header.width > limits.maxWidth || header.height > limits.maxHeight)
        return std::string(header.kind == PictureHeader::Kind::Png ? "PNG" : "JPEG") + " of " +
               std::to_string(header.width) + " x " + std::to_string(header.height) + ", larger than " +
               std::to_string(limits.maxWidth) + " x " + std::to_string(limits.maxHeight);
    return "";
}
