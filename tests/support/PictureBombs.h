// Small picture files that are costly to decode, written byte by byte for
// tests: a JPEG of many scans, PNGs with big text chunks or with far more
// image data than their size needs, and plain PNGs of any size to compare.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

inline void putBe32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(char(uint8_t(v >> s)));
}

inline std::string deflated(const std::string& raw) {
    uLongf size = compressBound(raw.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 1);
    out.resize(size);
    return out;
}

inline void appendPngChunk(std::string& png, const char* type, const std::string& data) {
    putBe32(png, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    putBe32(png, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

// An RGBA PNG of w x h in one colour, with extra chunks before its image data;
// imageData replaces the deflated rows when it is not empty.
inline std::string pngFile(uint32_t w, uint32_t h, const std::vector<std::pair<const char*, std::string>>& extra = {},
                           const std::string& imageData = std::string()) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    appendPngChunk(png, "IHDR", ihdr);
    for (const auto& chunk : extra) appendPngChunk(png, chunk.first, chunk.second);
    std::string rows;
    if (imageData.empty()) {
        const std::string row = std::string(1, '\0') + [w] {
            std::string pixels;
            for (uint32_t x = 0; x < w; ++x) pixels += std::string("\xd0\x60\x20\xff", 4);
            return pixels;
        }();
        for (uint32_t y = 0; y < h; ++y) rows += row;
    }
    appendPngChunk(png, "IDAT", imageData.empty() ? deflated(rows) : imageData);
    appendPngChunk(png, "IEND", std::string());
    return png;
}

// A 64 x 64 PNG with `chunks` compressed text chunks, each inflating to `each` bytes.
inline std::string pngWithTextChunks(int chunks, size_t each) {
    const std::string text = std::string("Comment\0\0", 9) + deflated(std::string(each, 'a'));
    std::vector<std::pair<const char*, std::string>> extra(size_t(chunks), {"zTXt", text});
    return pngFile(64, 64, extra);
}

// A w x h PNG whose image data inflates to `bytes` bytes of zeros.
inline std::string pngInflatingTo(uint32_t w, uint32_t h, size_t bytes) {
    return pngFile(w, h, {}, deflated(std::string(bytes, '\0')));
}

// A progressive 16 x 16 grey JPEG's markers with `scans` scans of a few bytes each.
inline std::string jpegWithScans(int scans) {
    std::string jpeg("\xff\xd8", 2);
    // Progressive frame header: 8 bits, 16 x 16, one component, no subsampling, table 0.
    jpeg += std::string("\xff\xc2\x00\x0b\x08\x00\x10\x00\x10\x01\x01\x11\x00", 13);
    // A DC Huffman table of one code.
    jpeg += std::string("\xff\xc4\x00\x14\x00\x01", 6) + std::string(15, '\0') + std::string(1, '\0');
    for (int i = 0; i < scans; ++i) {
        // Start of scan: one component, DC first pass; then two bytes of coded data.
        jpeg += std::string("\xff\xda\x00\x08\x01\x01\x00\x00\x00\x00", 10);
        jpeg += std::string("\x00\x00", 2);
    }
    return jpeg + std::string("\xff\xd9", 2);
}

}  // namespace testsupport
