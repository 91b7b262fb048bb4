// Included by fuzz/pictureheader_fuzz.cpp as well, hence the header by its
// own folder's name.
#include "PictureHeader.h"

#include "engine/render/Image.h"

// The reading itself is the engine's, which guards its decoder with it; only
// the limits below are the feed's own.
PictureHeader readPictureHeader(const uint8_t* data, size_t size) {
    using Kind = engine::Image::Probe::Kind;
    const engine::Image::Probe probe = engine::Image::probeSize(data, size);
    PictureHeader header;
    if (probe.kind == Kind::None) return header;
    header.kind = probe.kind == Kind::Png ? PictureHeader::Kind::Png : PictureHeader::Kind::Jpeg;
    header.width = probe.width;
    header.height = probe.height;
    return header;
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
