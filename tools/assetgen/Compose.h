// Drawing helpers shared by the composed pictures: the girl from her layers
// in rig order, and the rounded card every icon and target sits on.
// Design note: the girl is painted in canvas coordinates; callers set up the
// Cairo transform to crop and scale, so every composition uses the same rig.
#pragma once

#include <cairo.h>

#include "Generator.h"
#include "stages/salon/MakeHairLevelTable.h"

struct Look {
    TOUFA_STATE toufa;  // long, straight, natural unless set
    int necklace = 0, earrings = 0, ornament = 0, clothes = 1, role = 1;
    bool wash = false;  // the wash-stage body, no dress-up
};

Look lookOfLevel(const MAKEHAIR_TARGET& target);
Look salonEntryLook(int role);  // long, straight, natural hair, default outfit
void drawGirl(cairo_t* cr, const Generator& gen, const Look& look);

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void setColour(cairo_t* cr, const std::string& hex, double alpha = 1.0);
// A rounded card with a soft drop shadow, a light top-to-bottom fill and a rim.
void drawCard(cairo_t* cr, const Palette& pal, double x, double y, double w, double h, double r);
