// Composed pictures: the salon list icons (skin, dress-up, dye colours, the
// "clear" icon) and the twelve target cards of level play.
// Design note: icons and targets are painted from the very pictures the girl
// wears, so a list icon always shows its item and a target card always shows
// exactly the level table's look.
#include <cmath>

#include "Compose.h"

namespace {

constexpr int kIcon = 110;     // list icon size in points
constexpr int kCardW = 360;    // target card
constexpr int kCardH = 480;

Image newPicture(int w, int h, cairo_t*& cr) {
    Image image(w, h);
    cr = cairo_create(image.surface());
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
    return image;
}
Image finish(Image image, cairo_t* cr) {
    cairo_destroy(cr);
    cairo_surface_flush(image.surface());
    return image;
}

// Paints the region (sx, sy, sw, sh) of a picture fitted and centred into (x, y, w, h).
void paintFitted(cairo_t* cr, const Image& img, double sx, double sy, double sw, double sh, double x, double y,
                 double w, double h) {
    const double s = std::min(w / sw, h / sh);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x + (w - sw * s) / 2, y + (h - sh * s) / 2);
    cairo_scale(cr, s, s);
    cairo_translate(cr, -sx, -sy);
    cairo_set_source_surface(cr, img.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The bounding box of the non-transparent pixels in column fromX and right of
// it; false when there are none.
bool opaqueBox(const Image& img, int fromX, int& x0, int& y0, int& x1, int& y1) {
    cairo_surface_flush(img.surface());
    const unsigned char* data = cairo_image_surface_get_data(img.surface());
    const int stride = cairo_image_surface_get_stride(img.surface());
    x0 = img.width();
    y0 = img.height();
    x1 = y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = fromX; x < img.width(); ++x) {
            if ((row[x] >> 24) > 16) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

// The box of the picture's non-transparent pixels (the whole picture when it
// has none), so that icons show the item as large as the card allows whatever
// margin its picture has.
void opaqueBounds(const Image& img, int& x0, int& y0, int& x1, int& y1) {
    if (opaqueBox(img, 0, x0, y0, x1, y1)) return;
    x0 = y0 = 0;
    x1 = img.width() - 1;
    y1 = img.height() - 1;
}

Image itemIcon(Generator& gen, const std::string& kind, int n) {
    const Image item = gen.get("2/1/" + kind + std::to_string(n) + ".png");
    cairo_t* cr;
    Image icon = newPicture(kIcon, kIcon, cr);
    drawCard(cr, gen.palette(), 2, 2, kIcon - 4, kIcon - 4, 24);
    if (!item.valid()) return finish(icon, cr);
    int x0, y0, x1, y1;
    if (kind == "erhuan") {
        // One earring of the pair, shown big: the right half of the picture
        // (the whole of it when that half is empty).
        if (!opaqueBox(item, item.width() / 2, x0, y0, x1, y1)) opaqueBounds(item, x0, y0, x1, y1);
    } else {
        opaqueBounds(item, x0, y0, x1, y1);
    }
    const double pad = 2;
    paintFitted(cr, item, x0 - pad, y0 - pad, x1 - x0 + 1 + 2 * pad, y1 - y0 + 1 + 2 * pad, 14, 12, kIcon - 28,
                kIcon - 28);
    return finish(icon, cr);
}

Image skinIcon(Generator& gen, int role) {
    cairo_t* cr;
    Image icon = newPicture(kIcon, kIcon, cr);
    drawCard(cr, gen.palette(), 2, 2, kIcon - 4, kIcon - 4, 24);
    roundedRect(cr, 5, 5, kIcon - 10, kIcon - 15, 21);
    cairo_clip(cr);
    // The girl's head and shoulders with her salon-entry hair.
    const double s = 0.3;
    cairo_translate(cr, kIcon / 2.0 - 384 * s, 8 - 118 * s);
    cairo_scale(cr, s, s);
    drawGirl(cr, gen, salonEntryLook(role));
    return finish(icon, cr);
}

// A dye colour: a round swatch in the colour's exact base, with its shadow and
// highlight as a crescent and a shine. The centre is pure base colour.
Image colourIcon(Generator& gen, int colour) {
    const HairColour& h = gen.palette().hair[colour - 1];
    cairo_t* cr;
    Image icon = newPicture(kIcon, kIcon, cr);
    drawCard(cr, gen.palette(), 2, 2, kIcon - 4, kIcon - 4, 24);
    const double cx = kIcon / 2.0, cy = kIcon / 2.0 - 2, r = 36;
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, h.base);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // shadow crescent, lower right
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_arc_negative(cr, cx - 8, cy - 8, r, 2 * M_PI, 0);
    setColour(cr, h.shadow);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    cairo_restore(cr);
    // shine, upper left
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 7);
    setColour(cr, h.highlight);
    cairo_arc(cr, cx, cy, r - 11, M_PI * 1.08, M_PI * 1.42);
    cairo_stroke(cr);
    cairo_arc(cr, cx - 15, cy - 24, 3.5, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    setColour(cr, gen.palette().common.at("outline"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return finish(icon, cr);
}

// "Take it off": a soft red no-sign on the card.
Image clearIcon(Generator& gen) {
    cairo_t* cr;
    Image icon = newPicture(kIcon, kIcon, cr);
    drawCard(cr, gen.palette(), 2, 2, kIcon - 4, kIcon - 4, 24);
    const double cx = kIcon / 2.0, cy = kIcon / 2.0 - 2, r = 32;
    const std::string& outline = gen.palette().common.at("outline");
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_set_line_width(cr, pass == 0 ? 18 : 11);
        if (pass == 0) setColour(cr, outline);
        else cairo_set_source_rgb(cr, 1.0, 0.36, 0.42);
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - r * 0.7, cy - r * 0.7);
        cairo_line_to(cr, cx + r * 0.7, cy + r * 0.7);
        cairo_stroke(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_set_line_width(cr, 3.5);
    cairo_arc(cr, cx, cy, r, M_PI * 1.1, M_PI * 1.35);
    cairo_stroke(cr);
    return finish(icon, cr);
}

void sparkle(cairo_t* cr, double x, double y, double r) {
    cairo_move_to(cr, x, y - r);
    cairo_curve_to(cr, x + r * 0.15, y - r * 0.15, x + r * 0.15, y - r * 0.15, x + r, y);
    cairo_curve_to(cr, x + r * 0.15, y + r * 0.15, x + r * 0.15, y + r * 0.15, x, y + r);
    cairo_curve_to(cr, x - r * 0.15, y + r * 0.15, x - r * 0.15, y + r * 0.15, x - r, y);
    cairo_curve_to(cr, x - r * 0.15, y - r * 0.15, x - r * 0.15, y - r * 0.15, x, y - r);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Level L's target look on a portrait card: the girl from the head to the
// thighs on a soft stage backdrop inside a white frame.
Image targetCard(Generator& gen, const MAKEHAIR_TARGET& target) {
    const Palette& pal = gen.palette();
    cairo_t* cr;
    Image card = newPicture(kCardW, kCardH, cr);
    roundedRect(cr, 0, 6, kCardW, kCardH - 6, 34);
    setColour(cr, pal.common.at("outline"), 0.35);
    cairo_fill(cr);
    roundedRect(cr, 2, 2, kCardW - 4, kCardH - 8, 32);
    setColour(cr, pal.common.at("white"));
    cairo_fill_preserve(cr);
    setColour(cr, pal.common.at("outline"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    const double ix = 14, iy = 14, iw = kCardW - 28, ih = kCardH - 34;
    roundedRect(cr, ix, iy, iw, ih, 22);
    cairo_save(cr);
    cairo_clip(cr);
    double r0, g0, b0, r1, g1, b1;
    parseColour(pal.common.at("stage_top"), r0, g0, b0);
    parseColour(pal.common.at("stage_bottom"), r1, g1, b1);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, iy, 0, iy + ih);
    cairo_pattern_add_color_stop_rgb(bg, 0, r0, g0, b0);
    cairo_pattern_add_color_stop_rgb(bg, 1, r1, g1, b1);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    // a halo behind the head and a few sparkles
    cairo_pattern_t* halo = cairo_pattern_create_radial(kCardW / 2.0, 170, 20, kCardW / 2.0, 170, 170);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 1, 1, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
    sparkle(cr, 48, 60, 13);
    sparkle(cr, 318, 98, 10);
    sparkle(cr, 300, 300, 8);
    sparkle(cr, 60, 250, 7);
    // the girl: canvas x 94..674, y 54.... at 0.58
    const double s = 0.58;
    cairo_translate(cr, kCardW / 2.0 - 384 * s, iy + 6 - 64 * s);
    cairo_scale(cr, s, s);
    drawGirl(cr, gen, lookOfLevel(target));
    cairo_restore(cr);
    roundedRect(cr, ix, iy, iw, ih, 22);
    setColour(cr, pal.common.at("card_edge"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return finish(card, cr);
}

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

void addCardJobs(Generator& gen, std::vector<Job>& jobs) {
    for (int role = 1; role <= 3; ++role)
        jobs.push_back([&gen, role]() { gen.put("2/2/fuse_ui" + two(role) + ".png", skinIcon(gen, role)); });
    for (const char* kind : kDressKinds) {
        for (int n = 1; n <= 12; ++n) {
            jobs.push_back([&gen, kind, n]() {
                gen.put(std::string("2/2/") + kind + "_ui" + std::to_string(n) + ".png", itemIcon(gen, kind, n));
            });
        }
    }
    for (int c = 1; c <= 12; ++c)
        jobs.push_back([&gen, c]() { gen.put("2/2/yanse_ui" + std::to_string(c) + ".png", colourIcon(gen, c)); });
    jobs.push_back([&gen]() { gen.put("clear.png", clearIcon(gen)); });
    for (const MAKEHAIR_TARGET& t : kMakeHairTargets) {
        jobs.push_back([&gen, &t]() { gen.put("3/yangshi" + std::to_string(t.level) + ".png", targetCard(gen, t)); });
    }
}
