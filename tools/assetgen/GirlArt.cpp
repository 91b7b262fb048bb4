// The girl's own pictures: bodies with their faces, eyelids, the 324 hair
// pictures, the dress-up items and the falling hair snippets.
// Design note: each picture is one SVG source (or a body plus a face) filled
// with one hair colour or skin tone and rendered at its rig box, so the same
// file gives every colour and every picture lands where the rig says.
#include <cstdio>

#include "Generator.h"

namespace {

Image overlay(const Image& base, const Image& top) {
    if (!base.valid() || !top.valid()) return Image();
    Image out(base.width(), base.height());
    cairo_t* cr = cairo_create(out.surface());
    paintImage(cr, base, 0, 0);
    paintImage(cr, top, 0, 0);
    cairo_destroy(cr);
    cairo_surface_flush(out.surface());
    return out;
}

// A clearly marked stand-in for a dress-up item whose SVG has not been drawn
// yet: a dashed magenta outline of the kind of item, with magenta stripes,
// where the item will sit (so it never hides the face).
std::string placeholderSvg(const std::string& kind, int w, int h) {
    std::string shape;
    if (kind == "yifu") {
        shape = "<path d='M110,12 C130,26 210,26 230,12 L300,60 L280,130 L250,116 L262,420 L78,420 L90,116 "
                "L60,130 L40,60 Z'/>";
    } else if (kind == "toushi") {
        shape = "<path d='M40,150 C60,60 220,60 240,150 L214,150 C200,96 80,96 66,150 Z'/>";
    } else if (kind == "xianglian") {
        shape = "<path d='M20,14 C30,90 130,90 140,14 L126,14 C118,70 42,70 34,14 Z'/><circle cx='80' cy='88' r='16'/>";
    } else {
        shape = "<circle cx='28' cy='40' r='20'/><circle cx='272' cy='40' r='20'/>";
    }
    char svg[1024];
    std::snprintf(svg, sizeof svg,
                  "<svg xmlns='http://www.w3.org/2000/svg' width='%d' height='%d' viewBox='0 0 %d %d'>"
                  "<defs><pattern id='s' width='12' height='12' patternUnits='userSpaceOnUse' "
                  "patternTransform='rotate(45)'><rect width='6' height='12' fill='#ff00cc' opacity='0.45'/>"
                  "</pattern></defs><g fill='url(#s)' stroke='#ff00cc' stroke-width='4' "
                  "stroke-dasharray='10 6'>",
                  w, h, w, h);
    return std::string(svg) + shape + "</g></svg>";
}

}  // namespace

void addGirlJobs(Generator& gen, std::vector<Job>& jobs) {
    const Rig& rig = gen.rig();
    const Box ren = rig.find("ren")->box;

    // Bodies: salon/show body and wash body, each with the girl's own face.
    for (int role = 1; role <= 3; ++role) {
        for (int wash = 0; wash <= 1; ++wash) {
            jobs.push_back([&gen, ren, role, wash]() {
                const TokenMap tokens = gen.palette().tokens(0, role);
                const Image body = gen.renderSource(wash ? "art/girl/body_wash.svg" : "art/girl/body_salon.svg",
                                                    tokens, ren.w, ren.h);
                const Image face =
                    gen.renderSource("art/girl/face" + std::to_string(role) + ".svg", tokens, ren.w, ren.h);
                gen.put(std::string(wash ? "1" : "2") + "/3/ren" + std::to_string(role) + ".png", overlay(body, face));
            });
        }
        jobs.push_back([&gen, role]() {
            const Box b = gen.rig().yanpi;
            gen.put("1/3/zhayan" + std::to_string(role) + ".png",
                    gen.renderSource("art/girl/eyelid" + std::to_string(role) + ".svg",
                                     gen.palette().tokens(0, role), b.w, b.h));
        });
    }

    // Hair: 3 families x 3 lengths x 3 styles, in 12 colours.
    for (const char* family : {"youqian", "youhou", "hou"}) {
        for (TOUFA_CHANGDU length : kToufaChangDus) {
            for (TOUFA_YANGSHI style : kToufaYangShis) {
                const Box box = rig.hairBox(family, length);
                const std::string rel = std::string("art/hair/") + family + "/" + getChangDuName(length) + "_" +
                                        getYangShiName(style) + ".svg";
                for (int colour = 1; colour <= kToufaYanSeCount; ++colour) {
                    const TOUFA_PART part{length, style, TOUFA_YANSE(colour)};
                    jobs.push_back([&gen, box, rel, family, part]() {
                        gen.put(hairName(family, part),
                                gen.renderSource(rel, gen.palette().tokens(part.yanSe, 0), box.w, box.h));
                    });
                }
            }
        }
    }

    // Dress-up items: drawn art where it exists, otherwise a marked placeholder.
    for (const char* kind : kDressKinds) {
        const Box box = rig.find(kind)->box;
        for (int n = 1; n <= 12; ++n) {
            jobs.push_back([&gen, box, kind, n]() {
                const std::string name = std::string("2/1/") + kind + std::to_string(n) + ".png";
                const std::string rel = std::string("art/dressup/") + kind + "/" + std::to_string(n) + ".svg";
                if (gen.sourceExists(rel)) {
                    gen.put(name, gen.renderSource(rel, gen.palette().tokens(0, 0), box.w, box.h, false));
                } else {
                    gen.put(name, gen.renderText(name, placeholderSvg(kind, box.w, box.h), {}, box.w, box.h), true);
                }
            });
        }
    }

    // Falling hair snippets for the scissors, one per colour.
    for (int colour = 1; colour <= 12; ++colour) {
        jobs.push_back([&gen, colour]() {
            gen.put("2/diaofa" + std::to_string(colour) + ".png",
                    gen.renderSource("art/hair/diaofa.svg", gen.palette().tokens(colour, 0), 48, 48));
        });
    }
}
