/*
 * Turns a look into a layered picture of the girl and draws the rounded shapes that composed
 * pictures sit on. A Look is filled from a level row or left at its defaults; drawGirl then walks
 * the rig's layers in stored order and paints a picture from the generator for each one in use.
 * Those pictures must be stored before drawGirl runs.
 */
#include "Compose.h"

#include <cmath>

Look lookOfLevel(const MAKEHAIR_TARGET& t) {
    Look look;
    look.toufa = t.toufa;
    look.necklace = t.DressXiangLian;
    look.earrings = t.DressErHuan;
    look.ornament = t.DressTouShi;
    look.clothes = t.DressLianYiQun;
    look.role = t.SelectRole;
    return look;
}

Look salonEntryLook(int role) {
    Look look;
    look.role = role;
    return look;
}

void drawGirl(cairo_t* cr, const Generator& gen, const Look& look) {
    for (const RigLayer& layer : gen.rig().layers) {
        if (layer.part) {
            const TOUFA_PART& part = look.toufa.part(layer.part);
            // Lengths count from 1 and the boxes from 0, so length 1 takes lengthBox[0].
            const Box& b = layer.lengthBox[part.changDu - 1];
            paintImage(cr, gen.get(hairName(layer.family, part)), b.x, b.y, layer.flip);
            continue;
        }
        int n = 0;
        if (layer.name == "ren") {
            paintImage(cr, gen.get(std::string(look.wash ? "1" : "2") + "/3/ren" + std::to_string(look.role) + ".png"),
                       layer.box.x, layer.box.y);
            continue;
        }
        if (look.wash) continue;
        if (layer.name == "yifu") n = look.clothes;
        else if (layer.name == "toushi") n = look.ornament;
        else if (layer.name == "xianglian") n = look.necklace;
        else if (layer.name == "erhuan") n = look.earrings;
        // Number 0 means nothing is worn, and an unknown layer name also leaves n at 0.
        if (n >= 1) paintImage(cr, gen.get("2/1/" + layer.name + std::to_string(n) + ".png"), layer.box.x, layer.box.y);
    }
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Without a new sub-path, cairo would join an earlier current point to the first arc by a
    // stray line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColour(cairo_t* cr, const std::string& hex, double alpha) {
    double r = 0, g = 0, b = 0;
    parseColour(hex, r, g, b);
    cairo_set_source_rgba(cr, r, g, b, alpha);
}

void drawCard(cairo_t* cr, const Palette& pal, double x, double y, double w, double h, double r) {
    const auto& c = pal.common;
    // The shadow ends at y + h and the face at y + h - 5, so a strip 5 units high shows below the
    // face.
    roundedRect(cr, x, y + 4, w, h - 4, r);
    setColour(cr, c.at("card_shadow"));
    cairo_fill(cr);
    roundedRect(cr, x, y, w, h - 5, r);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, y, 0, y + h);
    double cr0, cg0, cb0, cr1, cg1, cb1;
    parseColour(c.at("white"), cr0, cg0, cb0);
    parseColour(c.at("card"), cr1, cg1, cb1);
    cairo_pattern_add_color_stop_rgb(fill, 0, cr0, cg0, cb0);
    cairo_pattern_add_color_stop_rgb(fill, 1, cr1, cg1, cb1);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    setColour(cr, c.at("card_edge"));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}
