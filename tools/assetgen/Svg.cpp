/*
 * Parses SVG text with librsvg and draws it through cairo, or reports the size it declares. Each
 * call opens its own handle from the text and releases it before returning, so nothing is kept
 * between calls. Drawing goes through drawSvg: renderSvg gives it a fresh picture, while
 * renderSvgNatural first reads the size, then hands the text to renderSvg, which parses it again.
 */
#include "Svg.h"

#include <librsvg/rsvg.h>

#include <cmath>

namespace {
// The caller owns the returned handle and must unref it; on null there is nothing to release and
// error holds the message.
RsvgHandle* openSvg(const std::string& svg, std::string& error) {
    GError* err = nullptr;
    RsvgHandle* handle =
        rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &err);
    if (!handle) {
        error = std::string("bad SVG: ") + (err ? err->message : "unknown error");
        if (err) g_error_free(err);
    }
    return handle;
}
}  // namespace

bool drawSvg(cairo_t* cr, const std::string& svg, double x, double y, double width, double height,
             std::string& error) {
    RsvgHandle* handle = openSvg(svg, error);
    if (!handle) return false;
    RsvgRectangle viewport{x, y, width, height};
    GError* err = nullptr;
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
    if (!ok) {
        error = std::string("cannot render SVG: ") + (err ? err->message : "unknown error");
        if (err) g_error_free(err);
    }
    g_object_unref(handle);
    return ok;
}

Image renderSvg(const std::string& svg, int width, int height, std::string& error) {
    Image image(width, height);
    if (!image.valid()) {
        error = "cannot make a picture of that size";
        return Image();
    }
    cairo_t* cr = cairo_create(image.surface());
    const bool ok = drawSvg(cr, svg, 0, 0, width, height, error);
    cairo_destroy(cr);
    // Cairo may hold drawing back; the flush brings the pixels in memory up to date for code that
    // reads them directly.
    cairo_surface_flush(image.surface());
    return ok ? image : Image();
}

bool svgSize(const std::string& svg, double& width, double& height) {
    std::string error;
    RsvgHandle* handle = openSvg(svg, error);
    if (!handle) return false;
    const bool sized = rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height);
    g_object_unref(handle);
    return sized;
}

Image renderSvgNatural(const std::string& svg, std::string& error) {
    RsvgHandle* handle = openSvg(svg, error);
    if (!handle) return Image();
    gdouble w = 0, h = 0;
    const bool sized = rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h);
    g_object_unref(handle);
    // Checked before rounding, so 0.6 is refused although it would round to 1; 100.5 passes and
    // becomes 101.
    if (!sized || w < 1 || h < 1) {
        error = "SVG has no width and height";
        return Image();
    }
    return renderSvg(svg, static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h)), error);
}
