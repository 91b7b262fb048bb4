// Rendering of SVG text with librsvg into a picture of a given size.
// Design note: the document is fitted into the requested size (the rig's
// box), so a source drawn at another size still lands in the right place.
#pragma once

#include <string>

#include "Image.h"

// Renders svg into a width x height picture; an empty image and a message on failure.
Image renderSvg(const std::string& svg, int width, int height, std::string& error);
// Renders svg at its own width/height attributes.
Image renderSvgNatural(const std::string& svg, std::string& error);
// The width/height the document declares; false when it declares none.
bool svgSize(const std::string& svg, double& width, double& height);
// Draws svg into an existing context, fitted to the rectangle.
bool drawSvg(cairo_t* cr, const std::string& svg, double x, double y, double width, double height,
             std::string& error);
