#include "Image.h"

#include <filesystem>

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

bool Image::writePng(const std::string& path, std::string& error) const {
    if (!valid()) {
        error = "no picture for " + path;
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const cairo_status_t status = cairo_surface_write_to_png(surface_.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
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
