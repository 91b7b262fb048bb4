// A picture in memory: a shared Cairo ARGB32 surface with its size.
// Design note: pictures are shared read-only once made, so that the
// composition steps (icons, target cards, contact sheets) can read the same
// rendered hair from several threads without copying it.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

class Image {
public:
    Image() = default;
    Image(int width, int height);                 // transparent
    static Image adopt(cairo_surface_t* surface);  // takes ownership; null or broken gives an empty image

    bool valid() const { return surface_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_.get(); }

    // Writes a PNG (creating folders); false with a message in error on failure.
    bool writePng(const std::string& path, std::string& error) const;

private:
    std::shared_ptr<cairo_surface_t> surface_;
    int width_ = 0;
    int height_ = 0;
};

// Draws the picture with its top-left corner at (x, y), optionally mirrored
// left-right about its own centre, scaled by s around that corner.
void paintImage(cairo_t* cr, const Image& image, double x, double y, bool flip = false, double s = 1.0,
                double alpha = 1.0);
