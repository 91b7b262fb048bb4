/*
 * Decodes PNG and JPEG bytes into tightly packed RGBA rows, four bytes a pixel, and edits, scales
 * and saves them. The loaders share one path: decodePngOrJpeg checks signature, structure and size
 * before SDL_image runs, then copySurface fills the pixels. loadUntrusted puts checkUntrusted in
 * front, which judges from the bytes how much work decoding would cost, and may scale the result
 * down afterwards. The PNG chunk walks depend on pngChunksComplete having passed first, since they
 * do not check chunk lengths themselves. A loader empties the image before it starts, so a failed
 * load leaves it empty.
 */
#include "engine/render/Image.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <zlib.h>  // inflating PNG image data to measure it

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Copies any surface into RGBA rows. The two layouts SDL_image gives for
// PNG (RGBA, and RGB for opaque pictures without a colour key) are copied or widened by hand,
// which is several times quicker than SDL's generic conversion; anything
// else goes through SDL_ConvertSurfaceFormat.
bool copySurface(SDL_Surface* surface, int& width, int& height, std::vector<uint8_t>& pixels) {
    const Uint32 format = surface->format->format;
    // The direct copy reads surface->pixels without locking, so surfaces that need a lock take the
    // slower path too.
    if ((format == SDL_PIXELFORMAT_RGBA32 || format == SDL_PIXELFORMAT_RGB24) && !SDL_MUSTLOCK(surface) &&
        !SDL_HasColorKey(surface)) {  // a colour key (tRNS) needs SDL's conversion to turn into alpha
        width = surface->w;
        height = surface->h;
        pixels.resize(static_cast<size_t>(width) * height * 4);
        const auto* rows = static_cast<const uint8_t*>(surface->pixels);
        for (int y = 0; y < height; ++y) {
            // pitch is the source row's length in bytes and may include padding, while the output
            // has none; rows are therefore copied one at a time.
            const uint8_t* src = rows + static_cast<size_t>(y) * surface->pitch;
            uint8_t* dst = &pixels[static_cast<size_t>(y) * width * 4];
            if (format == SDL_PIXELFORMAT_RGBA32) {
                std::memcpy(dst, src, static_cast<size_t>(width) * 4);
                continue;
            }
            for (int x = 0; x < width; ++x, src += 3, dst += 4) {
                dst[0] = src[0];
                dst[1] = src[1];
                dst[2] = src[2];
                dst[3] = 255;
            }
        }
        return true;
    }
    // RGBA32 names a byte order, not a word layout, so the bytes come out as r, g, b, a on little-
    // and big-endian machines alike. When the conversion fails, nothing has been written to the
    // outputs yet.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    width = rgba->w;
    height = rgba->h;
    pixels.resize(static_cast<size_t>(width) * height * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < height; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * width * 4], static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// PNG numbers are stored high byte first: 00 00 01 00 is 256. The casts come before the shifts
// because a byte of 128 or more shifted by 24 would overflow a signed int.
uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }

// libpng, fed a PNG cut short inside a chunk, can warn forever; so a PNG is
// decoded only when its chunks all lie inside the bytes and end with IEND.
bool pngChunksComplete(const uint8_t* data, size_t size) {
    size_t at = 8;  // after the signature
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, so 12 bytes plus
    // its data. The loop condition keeps the subtraction below from wrapping: with 100 bytes and a
    // chunk at 80, 8 bytes are left for data, and a length of 9 is refused.
    while (at + 12 <= size) {
        const uint32_t length = be32(data + at);
        if (length > 0x7fffffffu || size - at - 12 < length) return false;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        at += 12 + size_t(length);
    }
    return false;
}

constexpr uint32_t kMaxSide = 8192;  // larger pictures are refused before anything is allocated

// The signature, then IHDR first: width and height are its first eight bytes.
Image::Probe probePng(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    Image::Probe probe;
    // The 24 bytes are the signature, the first chunk's length and type, and the two sizes. The
    // size test comes first, as the comparisons read that far.
    if (size < 8 + 8 + 8 || std::memcmp(data, kPng, 8) != 0 || std::memcmp(data + 12, "IHDR", 4) != 0) return probe;
    const uint32_t w = be32(data + 16), h = be32(data + 20);
    // Sizes beyond the largest int could not be kept in the probe's fields.
    if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return probe;
    probe.kind = Image::Probe::Kind::Png;
    probe.width = int(w);
    probe.height = int(h);
    return probe;
}

// Walks the JPEG markers to the frame header (SOFn, but not DHT, JPG or DAC).
Image::Probe probeJpeg(const uint8_t* data, size_t size) {
    Image::Probe probe;
    if (size < 4 || data[0] != 0xff || data[1] != 0xd8) return probe;
    size_t at = 2;
    // Four bytes cover a marker and the length after it, which are read together below.
    while (at + 4 <= size) {
        if (data[at] != 0xff) return probe;  // markers follow one another until the scan
        const uint8_t marker = data[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {  // no length
            at += 2;
            continue;
        }
        if (marker == 0xda || marker == 0xd9) return probe;  // scan data or the end before any frame header
        // The length counts its own two bytes but not the marker, so a segment ends at at + 2 +
        // length and a value below 2 is malformed.
        const size_t length = (size_t(data[at + 2]) << 8) | data[at + 3];
        if (length < 2 || at + 2 + length > size) return probe;
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // Seven bytes hold the length, one byte of precision, the height and the width, in
            // that order. Height bytes 02 d0 and width bytes 05 00 give a picture 1280 wide and
            // 720 high.
            if (length < 7) return probe;
            const int h = (int(data[at + 5]) << 8) | data[at + 6];
            const int w = (int(data[at + 7]) << 8) | data[at + 8];
            if (w == 0 || h == 0) return probe;  // a height left to a later DNL marker
            probe.kind = Image::Probe::Kind::Jpeg;
            probe.width = w;
            probe.height = h;
            return probe;
        }
        at += 2 + length;
    }
    return probe;
}

// Only PNG and JPEG are decoded: they are all the game uses, and the other
// decoders stay out of reach of downloaded bytes.
SDL_Surface* decodePngOrJpeg(const uint8_t* data, size_t size) {
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    const bool png = size >= 8 && std::memcmp(data, kPng, 8) == 0;
    const bool jpeg = size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff;
    if (!png && !jpeg) {
        // The callers log IMG_GetError, which returns SDL's error text, so refusals made here are
        // set there and reported like a decoder's own.
        SDL_SetError("not a PNG or JPEG picture");
        return nullptr;
    }
    if (png && !pngChunksComplete(data, size)) {
        SDL_SetError("PNG cut short");
        return nullptr;
    }
    const Image::Probe probe = Image::probeSize(data, size);
    // With both sides at the limit the RGBA pixels alone take 8192 * 8192 * 4 bytes, or 256 MiB.
    if (probe.kind == Image::Probe::Kind::None || probe.width > int(kMaxSide) || probe.height > int(kMaxSide)) {
        SDL_SetError("picture has no size or is larger than %u pixels a side", unsigned(kMaxSide));
        return nullptr;
    }
    // The stream reads the caller's bytes in place without copying them, so they must stay alive
    // until the decoder returns. The loaders below do not close the stream, hence the explicit
    // close.
    SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!rw) return nullptr;
    SDL_Surface* surface = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    return surface;
}

// --- Picture bombs -----------------------------------------------------------

// Bytes of filtered rows a PNG's image data must inflate to: each row of each
// (Adam7) pass is a filter byte and its packed pixels.
uint64_t pngImageBytes(uint32_t w, uint32_t h, unsigned depth, unsigned colourType, bool interlaced) {
    static const unsigned kChannels[7] = {1, 0, 3, 1, 2, 0, 4};  // by colour type 0..6
    // Bits in one pixel: RGB at depth 8 has 3 * 8 = 24. A colour type past the table is counted
    // with four channels, the largest case.
    const unsigned bits = (colourType < 7 ? kChannels[colourType] : 4) * std::max(depth, 1u);
    // Pixels are packed and rounded up to whole bytes, plus one filter byte per row. An RGB row of
    // 100 pixels takes 1 + 300 bytes, so 50 rows take 15050. A pass without columns or rows has no
    // filter bytes either.
    auto rows = [bits](uint64_t pw, uint64_t ph) { return pw && ph ? ph * (1 + (pw * bits + 7) / 8) : 0; };
    if (!interlaced) return rows(w, h);
    static const unsigned kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};  // x0, y0, dx, dy
    uint64_t total = 0;
    for (const auto& p : kPass) {
        // Counts the columns x0, x0 + dx and so on below w, rounding up. With w = 10 the first
        // pass has columns 0 and 8, so 2; the second starts at 4 and has 1. The comparison guards
        // the unsigned subtraction, which would wrap for pictures narrower than x0.
        const uint64_t pw = w > p[0] ? (w - p[0] + p[2] - 1) / p[2] : 0;
        const uint64_t ph = h > p[1] ? (h - p[1] + p[3] - 1) / p[3] : 0;
        total += rows(pw, ph);
    }
    return total;
}

// Inflates the concatenated IDAT chunks into a scratch buffer, counting what
// comes out; stops as soon as more than `most` bytes have. False when the
// stream holds more than that.
bool pngImageDataWithin(const uint8_t* data, size_t size, uint64_t most) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    // The same buffer is overwritten in each round, so the output is counted without ever being
    // held in full.
    uint8_t scratch[16384];
    uint64_t out = 0;
    bool within = true;
    bool ended = false;
    size_t at = 8;
    while (!ended && within && at + 12 <= size) {
        const uint32_t length = be32(data + at);
        const bool idat = std::memcmp(data + at + 4, "IDAT", 4) == 0;
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) break;
        if (idat) {
            // The image data is one zlib stream cut across chunks, so z keeps its state from one
            // IDAT to the next. The length is used unchecked here because pngChunksComplete has
            // already shown that it stays inside the bytes.
            z.next_in = const_cast<Bytef*>(data + at + 8);
            z.avail_in = length;
            while (z.avail_in > 0 && within) {
                z.next_out = scratch;
                z.avail_out = sizeof scratch;
                const int ret = inflate(&z, Z_NO_FLUSH);
                out += sizeof scratch - z.avail_out;
                // Checked after each round, so at most one scratch buffer of output is produced
                // past the bound.
                within = out <= most;
                if (ret == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (ret != Z_OK) break;  // broken data: the decoder will say so
            }
        }
        at += 12 + size_t(length);
    }
    // The loops leave by break rather than return, so zlib's state is freed here whichever way
    // they end.
    inflateEnd(&z);
    return within;
}

// Returns the reason for refusal, or an empty string when the PNG passes. The cheap sums over
// chunk headers come before the inflating, which costs the most. The caller has already bounded
// the sides, which keeps the sizes computed here small.
std::string checkPngBomb(const uint8_t* data, size_t size, const Image::Limits& limits) {
    if (!pngChunksComplete(data, size)) return "PNG cut short";
    // IHDR data starts at byte 16: width, height, then depth at 8, colour type at 9 and
    // interlacing at 12. The probe found IHDR first and the chunks end with IEND, so there are at
    // least 32 bytes and byte 28 can be read.
    const uint8_t* ihdr = data + 16;
    const uint64_t needed = pngImageBytes(be32(ihdr), be32(ihdr + 4), ihdr[8], ihdr[9], ihdr[12] != 0);
    size_t text = 0;
    uint64_t stored = 0;
    for (size_t at = 8; at + 12 <= size;) {
        const uint32_t length = be32(data + at);
        const uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "tEXt", 4) == 0 || std::memcmp(type, "zTXt", 4) == 0 || std::memcmp(type, "iTXt", 4) == 0)
            text += length;
        if (std::memcmp(type, "IDAT", 4) == 0) stored += length;
        at += 12 + size_t(length);
    }
    if (text > limits.maxPngTextBytes)
        return "PNG text chunks of " + std::to_string(text) + " bytes, more than " +
               std::to_string(limits.maxPngTextBytes);
    if (!limits.boundImageData) return "";
    // Twice the need plus a fixed allowance, so small pictures have room too: the 15050 bytes of a
    // 100 x 50 RGB picture allow 34196.
    const uint64_t most = 2 * needed + 4096;
    // Deflate never grows data by more than a few bytes per block, so stored
    // bytes past the bound are already too many.
    if (stored > most || !pngImageDataWithin(data, size, most))
        return "PNG image data far larger than " + std::to_string(needed) + " bytes its size needs";
    return "";
}

// Counts the scans (SOS markers) of a JPEG, skipping each scan's entropy-coded
// bytes; stops counting past `most`.
int jpegScans(const uint8_t* data, size_t size, int most) {
    int scans = 0;
    size_t at = 2;
    // Stopping at most + 1 is enough for the caller to tell that the limit is passed. Scans matter
    // because a progressive JPEG may hold many, and each costs the decoder work over the picture
    // however few bytes it has.
    while (at + 4 <= size && scans <= most) {
        if (data[at] != 0xff) {
            ++at;  // entropy-coded data: look for the next marker
            continue;
        }
        const uint8_t marker = data[at + 1];
        // In scan data a real 0xff is followed by 0x00, so that pair is not a marker. After a fill
        // byte the step is only 1, since the next 0xff may begin a marker.
        if (marker == 0xff || marker == 0x00 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += marker == 0xff ? 1 : 2;  // a fill byte, a stuffed 0xff, a restart: no length
            continue;
        }
        if (marker == 0xd9) break;  // the end of the picture
        const size_t length = (size_t(data[at + 2]) << 8) | data[at + 3];
        if (marker == 0xda) ++scans;
        // A scan's header is skipped by its length, and its data then falls to the byte search
        // above. The minimum of 2 moves past the length field even when it holds 0 or 1.
        at += 2 + std::max<size_t>(length, 2);
    }
    return scans;
}

}  // namespace

Image::Image(int width, int height, Color4B fill) {
    // A side of zero or less leaves the image empty.
    if (width <= 0 || height <= 0) return;
    width_ = width;
    height_ = height;
    pixels_.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        pixels_[i] = fill.r;
        pixels_[i + 1] = fill.g;
        pixels_[i + 2] = fill.b;
        pixels_[i + 3] = fill.a;
    }
}

bool Image::loadFromFile(const std::string& path) {
    *this = Image();
    std::string bytes;
    if (!FileUtils::readFile(path, bytes)) {  // thread-safe: decode workers call this
        log("Image: cannot read %s", path.c_str());
        return false;
    }
    SDL_Surface* surface = decodePngOrJpeg(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!surface) {
        log("Image: cannot decode %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    // The conversion writes straight into the members, so a failure has to reset them.
    const bool ok = copySurface(surface, width_, height_, pixels_);
    SDL_FreeSurface(surface);
    if (!ok) {
        log("Image: cannot convert %s", path.c_str());
        *this = Image();
    }
    return ok;
}

// Reads headers only and decodes no pixels; the kind is None when neither format gives a size.
Image::Probe Image::probeSize(const void* data, size_t size) {
    if (!data || size == 0) return Probe();
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const Probe png = probePng(bytes, size);
    return png.kind != Probe::Kind::None ? png : probeJpeg(bytes, size);
}

bool Image::loadFromMemory(const void* data, size_t size) {
    *this = Image();
    // SDL's memory stream takes its size as an int, so longer data cannot be passed on.
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) {
        log("Image: no data to decode (%zu bytes)", size);
        return false;
    }
    SDL_Surface* surface = decodePngOrJpeg(static_cast<const uint8_t*>(data), size);
    if (!surface) {
        log("Image: cannot decode %zu bytes from memory: %s", size, IMG_GetError());
        return false;
    }
    const bool ok = copySurface(surface, width_, height_, pixels_);
    SDL_FreeSurface(surface);
    if (!ok) *this = Image();
    return ok;
}

// An empty string means accepted; anything else is the reason. The order matters: the probe
// supplies the sides, and those are held to the limit before the PNG check multiplies them or
// inflates any data.
std::string Image::checkUntrusted(const void* data, size_t size, const Limits& limits) {
    if (!data || size == 0) return "no bytes";
    if (size > static_cast<size_t>(INT32_MAX)) return "too many bytes";
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    const Probe probe = probeSize(bytes, size);
    if (probe.kind == Probe::Kind::None) return "neither a PNG nor a JPEG with a size";
    if (probe.width > limits.maxSide || probe.height > limits.maxSide)
        return std::to_string(probe.width) + " x " + std::to_string(probe.height) + ", larger than " +
               std::to_string(limits.maxSide) + " a side";
    if (probe.kind == Probe::Kind::Png) return checkPngBomb(bytes, size, limits);
    const int scans = jpegScans(bytes, size, limits.maxJpegScans);
    if (scans > limits.maxJpegScans)
        return "JPEG of more than " + std::to_string(limits.maxJpegScans) + " scans";
    return "";
}

// The decoder's own limit of kMaxSide still applies, so a larger limits.maxSide admits nothing
// more.
bool Image::loadUntrusted(const void* data, size_t size, const Limits& limits, std::string* why) {
    *this = Image();
    std::string refused = checkUntrusted(data, size, limits);
    if (refused.empty()) {
        SDL_Surface* surface = decodePngOrJpeg(static_cast<const uint8_t*>(data), size);
        if (!surface) {
            refused = std::string("does not decode: ") + IMG_GetError();
        } else {
            const bool ok = copySurface(surface, width_, height_, pixels_);
            SDL_FreeSurface(surface);
            if (!ok) refused = "cannot convert its pixels";
        }
    }
    // Refusals from the check, the decoder and the conversion meet here. On success why is left
    // untouched.
    if (!refused.empty()) {
        *this = Image();
        if (why) *why = refused;
        return false;
    }
    // Scaling follows a decode at full size, so fitSide shrinks what is kept, not the memory
    // needed while loading.
    if (limits.fitSide > 0) scaleDownToFit(limits.fitSide);
    return true;
}

void Image::scaleDownToFit(int side) {
    // Pictures that already fit are left alone; this never enlarges.
    if (side <= 0 || empty() || (width_ <= side && height_ <= side)) return;
    // The longer side becomes side and the other follows in proportion: 4000 x 3000 into 1000
    // gives 1000 x 750. A very thin picture would round to zero, so 4000 x 2 into 100 keeps a
    // height of 1. The products are 64-bit because two ints could overflow.
    const int w = std::max(1, static_cast<int>(static_cast<int64_t>(width_) * side / std::max(width_, height_)));
    const int h = std::max(1, static_cast<int>(static_cast<int64_t>(height_) * side / std::max(width_, height_)));
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Colour is averaged weighted by alpha, so transparent pixels lend no colour to the edges.
    std::vector<uint64_t> sums(static_cast<size_t>(w) * 5);
    for (int y = 0; y < h; ++y) {
        // Source rows y0 up to but not including y1 go into output row y. For 10 rows into 4 the
        // ranges are 0-2, 2-5, 5-7 and 7-10: one ends where the next begins, so no row is lost or
        // counted twice. Columns are split the same way.
        const int y0 = static_cast<int>(static_cast<int64_t>(y) * height_ / h);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * height_ / h));
        std::fill(sums.begin(), sums.end(), 0);
        for (int sy = y0; sy < y1; ++sy) {
            const uint8_t* row = &pixels_[static_cast<size_t>(sy) * width_ * 4];
            for (int x = 0; x < w; ++x) {
                const int x0 = static_cast<int>(static_cast<int64_t>(x) * width_ / w);
                const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * width_ / w));
                // Five sums per output column: red, green and blue times alpha, then alpha, then
                // the number of pixels.
                uint64_t* sum = &sums[static_cast<size_t>(x) * 5];
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = row + static_cast<size_t>(sx) * 4;
                    sum[0] += uint64_t(p[0]) * p[3];
                    sum[1] += uint64_t(p[1]) * p[3];
                    sum[2] += uint64_t(p[2]) * p[3];
                    sum[3] += p[3];
                    sum[4] += 1;
                }
            }
        }
        for (int x = 0; x < w; ++x) {
            const uint64_t* sum = &sums[static_cast<size_t>(x) * 5];
            uint8_t* d = &out[(static_cast<size_t>(y) * w + x) * 4];
            // Adding half the divisor rounds to the nearest value. One opaque pixel of red 255 and
            // one transparent black pixel give red 65152 / 255 = 255, not a darkened half, and
            // alpha 256 / 2 = 128. When all are transparent there is no weight to divide by, and
            // the colour becomes 0.
            for (int k = 0; k < 3; ++k) d[k] = sum[3] ? static_cast<uint8_t>((sum[k] + sum[3] / 2) / sum[3]) : 0;
            d[3] = static_cast<uint8_t>((sum[3] + sum[4] / 2) / sum[4]);
        }
    }
    // Size and pixels change only now, as the loops above read the old ones throughout.
    width_ = w;
    height_ = h;
    pixels_.swap(out);
}

bool Image::initWithPixels(int width, int height, const uint8_t* rgba) {
    // Unlike a failed load, bad arguments leave the present picture as it is.
    if (width <= 0 || height <= 0 || !rgba) {
        log("Image: bad pixels %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    // Copies the pixels, so the caller keeps its buffer, which must hold width * height * 4 bytes
    // without row padding.
    pixels_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return true;
}

bool Image::saveToPNG(const std::string& path) const {
    if (empty()) {
        log("Image: nothing to save to %s", path.c_str());
        return false;
    }
    // The surface only borrows pixels_: nothing is copied, and freeing the surface does not free
    // them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pixels_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("Image: cannot wrap pixels for %s", path.c_str());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) log("Image: cannot write %s: %s", path.c_str(), IMG_GetError());
    return ok;
}

Color4B Image::getPixel(int x, int y) const {
    // Outside the picture, and so anywhere in an empty one, the answer is transparent black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color4B c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::unpremultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        // Alpha 0 would divide by zero and keeps no colour to recover; 255 needs no change.
        if (a == 0 || a == 255) continue;
        // Colour 64 at alpha 128 becomes (16320 + 64) / 128 = 128. A colour above its alpha would
        // pass 255, such as 200 at alpha 100 giving 510, and the cast would wrap it to 254 without
        // the min.
        for (int k = 0; k < 3; ++k)
            pixels_[i + k] = static_cast<uint8_t>(std::min(255u, (pixels_[i + k] * 255u + a / 2) / a));
    }
}

void Image::premultiplyAlpha() {
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const unsigned a = pixels_[i + 3];
        if (a == 255) continue;
        // Rounds to the nearest: 128 at alpha 128 is 16511 / 255 = 64. Alpha 0 turns the colour to
        // 0, and low alphas keep few distinct values, so unpremultiplyAlpha cannot bring back the
        // exact colours.
        for (int k = 0; k < 3; ++k) pixels_[i + k] = static_cast<uint8_t>((pixels_[i + k] * a + 127) / 255);
    }
}

void Image::flipVertically() {
    const size_t row = static_cast<size_t>(width_) * 4;
    // Swaps rows in place from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, and the
    // middle row stays; going past half would swap them back.
    for (int y = 0; y < height_ / 2; ++y)
        std::swap_ranges(pixels_.begin() + y * row, pixels_.begin() + (y + 1) * row,
                         pixels_.begin() + (height_ - 1 - y) * row);
}

}  // namespace engine
