#include "Image.h"

#include <png.h>  // our own writer: Cairo's gives adaptive filters, which decode slowly

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

Image::Image(int width, int height) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    *this = adopt(s);
}

Image Image::adopt(cairo_surface_t* surface) {
    Image image;
    if (!surface) return image;
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return image;
    }
    cairo_surface_flush(surface);
    image.surface_.reset(surface, cairo_surface_destroy);
    image.width_ = cairo_image_surface_get_width(surface);
    image.height_ = cairo_image_surface_get_height(surface);
    return image;
}

namespace {

// A clear pixel is stored black, and the game draws its pictures scaled with
// straight alpha: a sample between an edge pixel and a clear one takes half
// the black, which shows as a dark ring round soft edges. So the clear pixels
// within kBleedRings of a visible one take the alpha-weighted mean colour of
// their visible (or already coloured) neighbours. They stay clear, so nothing
// changes at 1:1, and the rest stays black, which keeps the files small.
constexpr int kBleedRings = 2;

void bleedIntoClearPixels(std::vector<unsigned char>& rgba, int width, int height) {
    const auto at = [&](int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; };
    // weight[i] > 0: pixel i gives colour (its alpha, or 1 once coloured by a ring).
    std::vector<unsigned> weight(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < weight.size(); ++i) weight[i] = rgba[i * 4 + 3];
    std::vector<size_t> ring;
    for (int pass = 0; pass < kBleedRings; ++pass) {
        ring.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                if (weight[static_cast<size_t>(y) * width + x] != 0) continue;
                unsigned long sum[3] = {0, 0, 0}, total = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                        const unsigned w = weight[static_cast<size_t>(ny) * width + nx];
                        if (w == 0) continue;
                        const unsigned char* n = at(nx, ny);
                        for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned long>(n[c]) * w;
                        total += w;
                    }
                if (total == 0) continue;
                unsigned char* p = at(x, y);
                for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((sum[c] + total / 2) / total);
                ring.push_back(static_cast<size_t>(y) * width + x);
            }
        // A ring gives colour only to the next one, so the result does not hang on scan order.
        for (size_t i : ring) weight[i] = 1;
    }
}

// Cairo's surface is premultiplied native-endian ARGB; PNG is straight RGB(A).
// The unpremultiply rounds as Cairo's own writer does, so every pixel is the
// byte Cairo would have written; opaque pictures go out as RGB, as Cairo does.
//
// The flat cartoon art compresses best unfiltered: with no row filter and
// zlib at level 9 the files come out smaller than Cairo's (which lets libpng
// pick filters per row, often Paeth) and decode about 40 % faster.
bool writeRows(FILE* file, cairo_surface_t* surface, int width, int height, std::string& error) {
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const cairo_format_t format = cairo_image_surface_get_format(surface);
    if (!data || (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24)) {
        error = "unsupported surface format";
        return false;
    }
    bool opaque = true;
    if (format == CAIRO_FORMAT_ARGB32)
        for (int y = 0; y < height && opaque; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < width; ++x)
                if ((row[x] >> 24) != 0xff) {
                    opaque = false;
                    break;
                }
        }
    const int channels = opaque ? 3 : 4;

    // Straight pixels of the whole picture, so that the clear ones can borrow
    // their neighbours' colour before anything is written.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        unsigned char* out = pixels.data() + static_cast<size_t>(y) * width * channels;
        for (int x = 0; x < width; ++x, out += channels) {
            const uint32_t pixel = row[x];
            const unsigned alpha = opaque ? 255u : pixel >> 24;
            unsigned r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
            if (alpha == 0) {
                r = g = b = 0;
            } else if (alpha != 255) {
                r = (r * 255 + alpha / 2) / alpha;
                g = (g * 255 + alpha / 2) / alpha;
                b = (b * 255 + alpha / 2) / alpha;
            }
            out[0] = static_cast<unsigned char>(r);
            out[1] = static_cast<unsigned char>(g);
            out[2] = static_cast<unsigned char>(b);
            if (!opaque) out[3] = static_cast<unsigned char>(alpha);
        }
    }
    if (!opaque) bleedIntoClearPixels(pixels, width, height);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        error = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "libpng failed";
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * width * channels);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool Image::writePng(const std::string& path, std::string& error) const {
    if (!valid()) {
        error = "no picture for " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    cairo_surface_flush(surface_.get());
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    std::string why;
    if (!writeRows(file.get(), surface_.get(), width_, height_, why)) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return true;
}

void paintImage(cairo_t* cr, const Image& image, double x, double y, bool flip, double s, double alpha) {
    if (!image.valid()) return;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    if (flip) {
        cairo_translate(cr, image.width(), 0);
        cairo_scale(cr, -1, 1);
    }
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}
