// Review sheets in <out>/contact/ (outside the search paths): one grid per
// family of pictures, so the art can be judged at a glance.
// Design note: the hair sheet shows whole heads (all five parts in one state)
// on the girl, since seams and mirroring only show when the parts are joined.
#include <cmath>

#include "Compose.h"
#include "core/SearchFolders.h"

namespace {

// A picture under construction together with the cairo context that draws on it. The constructor
// paints the grey ground and sets the font, so cells and labels can follow at once; done() comes
// last.
struct Sheet {
    Image image;
    cairo_t* cr = nullptr;
    Sheet(int w, int h) : image(w, h) {
        cr = cairo_create(image.surface());
        cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
        cairo_paint(cr);
        cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 12);
    }
    ~Sheet() { cairo_destroy(cr); }
    // A cell background: light checks, so transparency shows.
    void cell(double x, double y, double w, double h) {
        // The clip trims checks that stick out of the cell. For w = 40 the loop draws checks at 0,
        // 16 and 32, and the last is cut to 8 units.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        for (int j = 0; j * 16 < h; ++j)
            for (int i = 0; i * 16 < w; ++i) {
                const double v = ((i + j) % 2) ? 0.86 : 0.98;
                cairo_set_source_rgb(cr, v, v, v);
                cairo_rectangle(cr, x + i * 16, y + j * 16, 16, 16);
                cairo_fill(cr);
            }
        cairo_restore(cr);
    }
    // Cairo places text by its baseline, so y is the foot of the letters and the text rises above
    // it.
    void label(double x, double y, const std::string& text) {
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.25);
        cairo_move_to(cr, x, y);
        cairo_show_text(cr, text.c_str());
    }
    Image done() {
        // Finishes pending drawing, so that code reading the pixels directly sees all of it.
        cairo_surface_flush(image.surface());
        return image;
    }
};

// The girl cropped to canvas (cx, cy, cw, ch), scaled by s, drawn at (x, y).
void girlCell(Sheet& sh, const Generator& gen, const Look& look, double x, double y, double cx, double cy,
              double cw, double ch, double s) {
    sh.cell(x, y, cw * s, ch * s);
    cairo_save(sh.cr);
    // The clip is set before the transforms, so it is in sheet units. Without it the girl outside
    // the crop would spill into the neighbouring cells.
    cairo_rectangle(sh.cr, x, y, cw * s, ch * s);
    cairo_clip(sh.cr);
    // Transforms act on the drawing in reverse order of these calls: a canvas point is shifted by
    // (-cx, -cy), scaled, then moved to the cell. At s = 0.3 the point (cx + 100, cy) lands 30
    // units right of x.
    cairo_translate(sh.cr, x, y);
    cairo_scale(sh.cr, s, s);
    cairo_translate(sh.cr, -cx, -cy);
    drawGirl(sh.cr, gen, look);
    cairo_restore(sh.cr);
}

Image hairSheet(Generator& gen) {
    // 9 rows (length x style), 12 colours: whole heads on girl 1.
    const double s = 0.3, cx = 154, cy = 90, cw = 460, ch = 700;
    // The scaled crop plus a gap of 6 across, and 20 down for label and gap: 460 * 0.3 + 6 = 144
    // wide and 700 * 0.3 + 20 = 230 high.
    const double w = cw * s + 6, h = ch * s + 20;
    Sheet sh(static_cast<int>(12 * w + 10), static_cast<int>(9 * h + 10));
    for (TOUFA_CHANGDU length : kToufaChangDus)
        for (TOUFA_YANGSHI style : kToufaYangShis) {
            // Rows are grouped by length, then by style: length 2 with style 3 gives (2 - 1) * 3 +
            // 2 = row 5, counted from 0.
            const int row = (length - 1) * 3 + (style - 1);
            for (int c = 1; c <= 12; ++c) {
                // The girl changes with the colour: colours 1, 2, 3 and 4 stand on girls 1, 2, 3
                // and 1.
                Look look = salonEntryLook(1 + (c - 1) % 3);
                for (auto& p : look.toufa.parts) p = {length, style, TOUFA_YANSE(c)};
                const double x = 5 + (c - 1) * w, y = 5 + row * h;
                girlCell(sh, gen, look, x, y + 16, cx, cy, cw, ch, s);
                sh.label(x + 2, y + 12,
                         std::string(getChangDuName(length)) + "_" + getYangShiName(style) + std::to_string(c));
            }
        }
    return sh.done();
}

Image hairDetailSheet(Generator& gen) {
    // The 9 shapes large in colour 1, then each hair picture alone (colour 4) to check its edges.
    const double s = 0.55, cx = 154, cy = 90, cw = 460, ch = 700;
    const double w = cw * s + 8;
    // The single pictures start below three rows of heads, at 3 * (700 * 0.55 + 24) + 10 = 1237.
    const double partsY = 3 * (ch * s + 24) + 10;
    Sheet sh(static_cast<int>(3 * w + 10 + 60), static_cast<int>(partsY + 660));
    for (TOUFA_CHANGDU length : kToufaChangDus)
        for (TOUFA_YANGSHI style : kToufaYangShis) {
            // The length doubles as the girl's number, as both run from 1 to 3, so each row of
            // heads shows another girl.
            Look look = salonEntryLook(length);
            for (auto& p : look.toufa.parts) p = {length, style, YANSE_CHESTNUT};
            const double x = 5 + (style - 1) * w, y = 5 + (length - 1) * (ch * s + 24);
            girlCell(sh, gen, look, x, y + 18, cx, cy, cw, ch, s);
            sh.label(x + 2, y + 13, std::string(getChangDuName(length)) + " " + getYangShiName(style));
        }
    double y = partsY;
    const double ps = 0.35;
    for (TOUFA_CHANGDU length : kToufaChangDus) {
        double x = 5, rowH = 0;
        for (TOUFA_YANGSHI style : kToufaYangShis) {
            sh.label(x, y + 12, std::string(getChangDuName(length)) + " " + getYangShiName(style) + " (colour 4)");
            for (const char* family : {"youqian", "youhou", "hou"}) {
                const Image img = gen.get(hairName(family, {length, style, YANSE_COPPER}));
                sh.cell(x, y + 16, img.width() * ps, img.height() * ps);
                paintImage(sh.cr, img, x, y + 16, false, ps);
                x += img.width() * ps + 4;
                // Pictures may differ in height, so the tallest one in the row decides how far y
                // moves down to the next length.
                rowH = std::max(rowH, img.height() * ps);
            }
            x += 14;
        }
        y += rowH + 24;
    }
    return sh.done();
}

Image bodySheet(Generator& gen) {
    // Row 1: salon bodies; row 2: wash bodies; row 3: both with the eyelids on.
    const double s = 0.5;
    const Box ren = gen.rig().find("ren")->box;
    const Box lid = gen.rig().yanpi;
    const double w = ren.w * s + 10, h = ren.h * s + 24;
    Sheet sh(static_cast<int>(6 * w + 10), static_cast<int>(2 * h + 10 + 200));
    for (int role = 1; role <= 3; ++role)
        for (int wash = 0; wash <= 1; ++wash) {
            const Image body = gen.get(std::string(wash ? "1" : "2") + "/3/ren" + std::to_string(role) + ".png");
            // A girl's salon and wash bodies stand side by side: role 2 takes columns 2 and 3,
            // counted from 0.
            const double x = 5 + ((role - 1) * 2 + wash) * w;
            sh.cell(x, 22, ren.w * s, ren.h * s);
            paintImage(sh.cr, body, x, 22, false, s);
            sh.label(x, 16, std::string(wash ? "1" : "2") + "/3/ren" + std::to_string(role));
            // blink: the face of both bodies with the eyelid on, enlarged
            const double fx = x, fy = h + 20;
            const double fs = 0.9;
            const double cropX = 264, cropY = 170, cropW = 240, cropH = 200;
            // The two factors together give a scale of 0.675, so the 240 x 200 crop of the canvas
            // covers 162 x 135 on the sheet.
            sh.cell(fx, fy, cropW * fs * 0.75, cropH * fs * 0.75);
            cairo_save(sh.cr);
            cairo_rectangle(sh.cr, fx, fy, cropW * fs * 0.75, cropH * fs * 0.75);
            cairo_clip(sh.cr);
            cairo_translate(sh.cr, fx, fy);
            cairo_scale(sh.cr, fs * 0.75, fs * 0.75);
            cairo_translate(sh.cr, -cropX, -cropY);
            // Body and eyelid are both painted at their rig places in canvas units, so the lid
            // lands where it belongs on the face. The body must come first or it would cover the
            // lid.
            paintImage(sh.cr, body, ren.x, ren.y);
            paintImage(sh.cr, gen.get("1/3/zhayan" + std::to_string(role) + ".png"), lid.x, lid.y);
            cairo_restore(sh.cr);
        }
    sh.label(5, 2 * h + 200, "row 2: eyelids 1/3/zhayanN over each body");
    return sh.done();
}

Image dressSheet(Generator& gen) {
    // Each kind: its 12 pictures, then girl 1 wearing item N of every kind.
    const double s = 0.42;
    const double w = 340 * s + 8;
    Sheet sh(static_cast<int>(12 * w + 10), static_cast<int>(4 * 120 + 12 * 0 + 560 * 0.5 + 80));
    double y = 5;
    for (const char* kind : kDressKinds) {
        const Box b = gen.rig().find(kind)->box;
        double rowH = b.h * s;
        for (int n = 1; n <= 12; ++n) {
            const double x = 5 + (n - 1) * w;
            sh.cell(x, y + 14, b.w * s, b.h * s);
            paintImage(sh.cr, gen.get(std::string("2/1/") + kind + std::to_string(n) + ".png"), x, y + 14, false, s);
            sh.label(x, y + 11, std::string(kind) + std::to_string(n));
        }
        y += rowH + 22;
    }
    // The final height is known only now that y has passed the last row. A second sheet takes the
    // first one as its top and leaves about 347 units for the dressed girls, who need 900 * 0.32 =
    // 288.
    Sheet tall(static_cast<int>(12 * w + 10), static_cast<int>(y + 640 * 0.3 * 1.6 + 40));
    cairo_set_source_surface(tall.cr, sh.image.surface(), 0, 0);
    cairo_paint(tall.cr);
    for (int n = 1; n <= 12; ++n) {
        Look look = salonEntryLook(1 + (n - 1) % 3);
        // Length and style both repeat every three items, so three pairs occur: n = 1 takes length
        // entry 1 with style entry 0, n = 2 takes 2 with 1, and n = 3 takes 0 with 2. The colour
        // follows n itself.
        for (auto& p : look.toufa.parts) p = {kToufaChangDus[n % 3], kToufaYangShis[(n - 1) % 3], TOUFA_YANSE(n)};
        look.clothes = look.ornament = look.necklace = look.earrings = n;
        girlCell(tall, gen, look, 5 + (n - 1) * w, y + 4, 164, 50, 440, 900, 0.32);
    }
    return tall.done();
}

Image iconSheet(Generator& gen) {
    const int cell = 118;
    // Column 0 is for the clear icon and columns 1 to 12 for the numbered pictures. The seven rows
    // are the skins, the four dress kinds, the dye colours and the diaofa pictures.
    Sheet sh(13 * cell + 10, 7 * (cell + 16) + 10);
    auto put = [&](int row, int col, const std::string& name) {
        const double x = 5 + col * cell, y = 5 + row * (cell + 16);
        // Keeps what follows the last slash. For a name without one, such as clear.png, rfind
        // returns npos, and npos + 1 wraps to 0, so the whole name is shown.
        sh.label(x, y + 12, name.substr(name.rfind('/') + 1));
        paintImage(sh.cr, gen.get(name), x, y + 16);
    };
    put(0, 0, "clear.png");
    for (int r = 1; r <= 3; ++r) put(0, r, "2/2/fuse_ui0" + std::to_string(r) + ".png");
    int row = 1;
    for (const char* kind : kDressKinds) {
        put(row, 0, "clear.png");
        for (int n = 1; n <= 12; ++n) put(row, n, std::string("2/2/") + kind + "_ui" + std::to_string(n) + ".png");
        ++row;
    }
    put(row, 0, "clear.png");
    for (int n = 1; n <= 12; ++n) put(row, n, "2/2/yanse_ui" + std::to_string(n) + ".png");
    ++row;
    for (int n = 1; n <= 12; ++n) {
        const Image snip = gen.get("2/diaofa" + std::to_string(n) + ".png");
        const double x = 5 + n * cell, y = 5 + row * (cell + 16);
        // These are shown at double size on checks, unlike the icons above, which bring their own
        // card.
        sh.cell(x, y + 16, snip.width() * 2, snip.height() * 2);
        paintImage(sh.cr, snip, x, y + 16, false, 2);
        sh.label(x, y + 12, "diaofa" + std::to_string(n) + " x2");
    }
    return sh.done();
}

Image targetSheet(Generator& gen) {
    // The 12 cards full size (6 x 2), then all of them at the corner scale 0.37.
    const double s = 0.37;
    Sheet sh(6 * 370 + 10, 2 * 500 + static_cast<int>(480 * s) + 40);
    for (int l = 1; l <= 12; ++l) {
        const Image card = gen.get("3/yangshi" + std::to_string(l) + ".png");
        // The integer division picks the row: level 8 gives column 7 % 6 = 1 and row 7 / 6 = 1, so
        // its cell starts at (375, 505).
        const double x = 5 + ((l - 1) % 6) * 370, y = 5 + ((l - 1) / 6) * 500;
        paintImage(sh.cr, card, x, y + 16);
        sh.label(x, y + 12, "level " + std::to_string(l));
        // The small copies stand in one row, 360 * 0.37 + 50 = 183.2 apart. The twelfth ends near
        // x = 2153, inside the sheet's width of 2230.
        paintImage(sh.cr, card, 5 + (l - 1) * (360 * s + 50), 2 * 500 + 20, false, s);
    }
    return sh.done();
}

// Every picture with words in one language (folder "" = the common ones), shelf by shelf.
Image wordsSheet(Generator& gen, const std::string& folder) {
    std::vector<std::pair<std::string, Image>> pictures;
    const std::set<std::string> made = gen.producedNames();
    for (const std::string& name : made) {
        // A search with rfind from position 0 can match only at the start, so it tests for a
        // prefix. A given folder keeps just the names under it; an empty one drops the names under
        // lang/.
        if (folder.empty() ? name.rfind("lang/", 0) == 0 : name.rfind(folder + "/", 0) != 0) continue;
        if (folder.empty()) {  // the same names as the language's folder holds
            // A common picture is taken to hold words when language folder 2 has a picture of the
            // same name. A leading "common/" is cut off first, so common/a.png is looked up as
            // a.png in that folder.
            const std::string mirrored = std::string(kLanguageFolders[2]) + "/" +
                                         (name.rfind("common/", 0) == 0 ? name.substr(7) : name);
            if (!made.count(mirrored)) continue;
        }
        pictures.emplace_back(name, gen.get(name));
    }
    const int width = 1500;
    // The first pass only works out places, because the sheet's height must be known before it can
    // be made. Entry i of at belongs to entry i of pictures.
    int x = 5, y = 5, shelf = 0;
    std::vector<std::pair<double, double>> at;
    for (const auto& [name, image] : pictures) {
        // Half size plus 10 units across and 24 down for label and gap, so a 300 x 100 picture
        // takes up 160 x 74.
        const int w = image.width() / 2 + 10, h = image.height() / 2 + 24;
        // Starts a new shelf when the cell would cross the right edge, stepping down by the
        // tallest cell of the old one. A picture wider than the sheet is still placed, and is cut
        // off at the edge.
        if (x + w > width) {
            x = 5;
            y += shelf;
            shelf = 0;
        }
        at.emplace_back(x, y);
        x += w;
        shelf = std::max(shelf, h);
    }
    Sheet sh(width, y + shelf + 5);
    for (size_t i = 0; i < pictures.size(); ++i) {
        const Image& image = pictures[i].second;
        sh.cell(at[i].first, at[i].second + 16, image.width() / 2.0, image.height() / 2.0);
        paintImage(sh.cr, image, at[i].first, at[i].second + 16, false, 0.5);
        sh.label(at[i].first, at[i].second + 12, pictures[i].first.substr(pictures[i].first.rfind('/') + 1));
    }
    return sh.done();
}

}  // namespace

// Only queues the sheets. The jobs read finished pictures through get, which marks the run as
// failed for one not yet stored, so they must run after the jobs that make those pictures.
// writeExtra leaves the sheets out of the stored names.
void addContactSheetJobs(Generator& gen, std::vector<Job>& jobs) {
    jobs.push_back([&gen]() { gen.writeExtra("contact/hair.png", hairSheet(gen)); });
    jobs.push_back([&gen]() { gen.writeExtra("contact/hair_detail.png", hairDetailSheet(gen)); });
    jobs.push_back([&gen]() { gen.writeExtra("contact/bodies.png", bodySheet(gen)); });
    jobs.push_back([&gen]() { gen.writeExtra("contact/dressup.png", dressSheet(gen)); });
    jobs.push_back([&gen]() { gen.writeExtra("contact/icons.png", iconSheet(gen)); });
    jobs.push_back([&gen]() { gen.writeExtra("contact/targets.png", targetSheet(gen)); });
    for (int lang = 1; lang <= kLanguageCount; ++lang) {
        const std::string folder = kLanguageFolders[lang];
        // The folder and number are captured by value, since the loop's variables are gone when
        // the job runs. The generator is held by reference and must outlive the jobs.
        jobs.push_back([&gen, folder, lang]() {
            gen.writeExtra("contact/words_" + std::to_string(lang) + ".png", wordsSheet(gen, folder));
        });
    }
}
