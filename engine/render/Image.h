// A decoded picture in memory: RGBA8, straight alpha, rows from the top.
// Decoding and PNG writing go through SDL2_image, so an Image works without
// a window or a GPU; textures keep one so that tests can look at pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Image {
public:
    Image() = default;
    // A picture of the given size filled with one colour; empty for a bad size.
    Image(int width, int height, Color4B fill = Color4B(0, 0, 0, 0));

    // --- Loading -------------------------------------------------------------
    // PNG or JPEG, nothing else. False, with a log line naming
    // the file, when it cannot be read; the image is then left empty.
    bool loadFromFile(const std::string& path);
    bool loadFromMemory(const void* data, size_t size);
    // Takes rows of width*4 bytes, RGBA, straight alpha, top row first.
    bool initWithPixels(int width, int height, const uint8_t* rgba);

    // --- Probing -------------------------------------------------------------
    // What the first bytes claim, decoding nothing: a PNG's size from its IHDR
    // chunk, a JPEG's from its frame header (found by walking the markers
    // before the first scan). Kind None, size 0 x 0, for anything else, for a
    // side of 0 and for a side past the range of int.
    struct Probe {
        enum class Kind { None, Png, Jpeg };
        Kind kind = Kind::None;
        int width = 0;
        int height = 0;
    };
    static Probe probeSize(const void* data, size_t size);

    // --- Pictures from outside ------------------------------------------------
    // Bytes the game did not make itself (downloads) may be picture bombs:
    // small files that cost seconds or gigabytes to decode. These bounds are
    // checked by reading the bytes before any pixel is decoded.
    struct Limits {
        int maxSide = 8192;                 // a wider or taller picture is refused
        int fitSide = 0;                    // > 0: a larger picture is scaled down to fit this square
        int maxJpegScans = 32;              // progressive JPEGs use about ten
        size_t maxPngTextBytes = 16 * 1024; // tEXt, zTXt and iTXt chunks together, as stored
        // PNG image data may inflate to at most twice what the picture's size
        // needs (plus 4 KiB); it is inflated into a small scratch buffer to
        // measure it, and the measuring stops at the bound.
        bool boundImageData = true;
    };
    // "" when the bytes may be decoded under limits, otherwise why not (our
    // text). Thread-safe; decodes no pixels.
    static std::string checkUntrusted(const void* data, size_t size, const Limits& limits);
    // checkUntrusted, then the decode, then the scaling to fit. False, with
    // why set (no log line: the caller names the picture), and the image left
    // empty, when refused or broken. Thread-safe.
    bool loadUntrusted(const void* data, size_t size, const Limits& limits, std::string* why = nullptr);
    // Scales down, averaging the pixels each new one covers, so that neither
    // side is larger than side (the shape is kept); unchanged when it fits.
    void scaleDownToFit(int side);

    // --- Saving --------------------------------------------------------------
    // PNG with alpha at an absolute path; false (and a log line) on failure.
    bool saveToPNG(const std::string& path) const;

    // --- Pixels --------------------------------------------------------------
    bool empty() const { return width_ <= 0 || height_ <= 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const uint8_t* getData() const { return pixels_.data(); }
    uint8_t* getData() { return pixels_.data(); }
    // (x, y) with y counted down from the top row; transparent black outside.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, Color4B c);
    // Turns premultiplied pixels (as render targets hold them) into straight alpha.
    void unpremultiplyAlpha();
    void premultiplyAlpha();
    void flipVertically();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
