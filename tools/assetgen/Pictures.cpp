// Everything that is not the girl: pictures drawn on their own, the particle
// files, the layouts and the skeleton atlases.
// Design note: a picture's place in the tree is its place under
// assets/art/pictures/ ("art/pictures/1/2/dh1.svg" is "1/2/dh1.png"), drawn at
// the size its SVG declares, so adding a picture needs no code. Skeleton
// atlases are packed on shelves in a fixed order, so the same parts always
// give the same atlas bytes.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "Generator.h"
#include "Svg.h"
#include "core/SearchFolders.h"

namespace {

const std::string kPictures = "art/pictures/";

// "art/pictures/1/2/dh1.svg" -> "1/2/dh1.png"
std::string pictureName(const std::string& rel) {
    return rel.substr(kPictures.size(), rel.size() - kPictures.size() - 4) + ".png";
}

Image renderNatural(Generator& gen, const std::string& rel) {
    std::string svg;
    if (!gen.readSource(rel, svg)) return Image();
    return gen.renderText(rel, svg, gen.palette().tokens(0, 0), 0, 0);
}

// The part pictures a skeleton's displays name, in first-use order.
bool displayPaths(const rapidjson::Document& ske, std::vector<std::string>& out, std::string& error) {
    if (!ske.IsObject() || !ske.HasMember("armature") || !ske["armature"].IsArray() || ske["armature"].Empty()) {
        error = "no armature";
        return false;
    }
    const auto& arm = ske["armature"][0];
    if (!arm.IsObject() || !arm.HasMember("skin") || !arm["skin"].IsArray()) {
        error = "no skin";
        return false;
    }
    std::set<std::string> seen;
    for (const auto& skin : arm["skin"].GetArray()) {
        if (!skin.IsObject() || !skin.HasMember("slot") || !skin["slot"].IsArray()) continue;
        for (const auto& slot : skin["slot"].GetArray()) {
            if (!slot.IsObject() || !slot.HasMember("display") || !slot["display"].IsArray()) continue;
            for (const auto& display : slot["display"].GetArray()) {
                if (!display.IsObject()) continue;
                const char* key = display.HasMember("path") ? "path" : "name";
                if (!display.HasMember(key) || !display[key].IsString()) continue;
                const std::string path = display[key].GetString();
                if (seen.insert(path).second) out.push_back(path);
            }
        }
    }
    if (out.empty()) {
        error = "no image displays";
        return false;
    }
    return true;
}

struct Placed {
    std::string name;
    Image image;
    int x = 0, y = 0;
};

// Shelf packing, tallest first, 2 px apart; returns the atlas size.
void packShelves(std::vector<Placed>& parts, int& width, int& height) {
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Placed& a, const Placed& b) { return a.image.height() > b.image.height(); });
    int widest = 0;
    for (const Placed& p : parts) widest = std::max(widest, p.image.width() + 4);
    width = 64;
    while (width < std::max(widest, 256)) width *= 2;
    int x = 2, y = 2, shelf = 0;
    for (Placed& p : parts) {
        if (x + p.image.width() + 2 > width) {
            x = 2;
            y += shelf + 2;
            shelf = 0;
        }
        p.x = x;
        p.y = y;
        x += p.image.width() + 2;
        shelf = std::max(shelf, p.image.height());
    }
    height = y + shelf + 2;
}

void packSkeleton(Generator& gen, const std::string& name, const std::string& partsDir) {
    const std::string skeRel = "dragonbone/" + name + "/" + name + "_ske.json";
    std::string skeText, error;
    if (!gen.readSource(skeRel, skeText)) return;
    rapidjson::Document ske;
    ske.Parse(skeText.c_str(), skeText.size());
    std::vector<std::string> paths;
    if (ske.HasParseError() || !displayPaths(ske, paths, error)) {
        gen.fail(skeRel + ": " + (ske.HasParseError() ? std::string("not valid JSON") : error));
        return;
    }
    std::vector<Placed> parts;
    for (const std::string& path : paths) {
        Image image = renderNatural(gen, "art/dragonbone/" + partsDir + "/" + path + ".svg");
        if (!image.valid()) return;
        parts.push_back({path, image});
    }
    int w = 0, h = 0;
    packShelves(parts, w, h);
    Image atlas(w, h);
    cairo_t* cr = cairo_create(atlas.surface());
    for (const Placed& p : parts) paintImage(cr, p.image, p.x, p.y);
    cairo_destroy(cr);
    cairo_surface_flush(atlas.surface());

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    json.Key("name");
    json.String(name.c_str());
    json.Key("imagePath");
    json.String((name + "_tex.png").c_str());
    json.Key("width");
    json.Int(w);
    json.Key("height");
    json.Int(h);
    json.Key("SubTexture");
    json.StartArray();
    std::sort(parts.begin(), parts.end(), [](const Placed& a, const Placed& b) { return a.name < b.name; });
    for (const Placed& p : parts) {
        json.StartObject();
        json.Key("name");
        json.String(p.name.c_str());
        json.Key("x");
        json.Int(p.x);
        json.Key("y");
        json.Int(p.y);
        json.Key("width");
        json.Int(p.image.width());
        json.Key("height");
        json.Int(p.image.height());
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();

    const std::string dir = "dragonbone/" + name + "/";
    gen.writeExtra(dir + name + "_tex.png", atlas);
    gen.writeFile(dir + name + "_tex.json", std::string(buffer.GetString(), buffer.GetSize()) + "\n");
    gen.writeFile(dir + name + "_ske.json", skeText);
}

}  // namespace

void addPictureJobs(Generator& gen, std::vector<Job>& jobs) {
    for (const std::string& rel : gen.listSources(kPictures, ".svg")) {
        std::string svg;
        if (!gen.readSource(rel, svg)) continue;
        if (!Words::hasWords(svg)) {
            jobs.push_back([&gen, rel]() { gen.put(pictureName(rel), renderNatural(gen, rel)); });
            continue;
        }
        // A picture with words: its own language in the common tree, every
        // other language that has a folder in that folder.
        const int own = Words::ownLanguage(svg);
        for (int lang = 1; lang <= kLanguageCount; ++lang) {
            if (lang != own && !*kLanguageFolders[lang]) continue;
            // Filled here, on one thread: the words are measured by drawing
            // them, and text drawn on several threads at once may measure a
            // pixel apart, which would make the pictures differ from run to run.
            std::string filled, error;
            if (!gen.words().fill(svg, lang, filled, error)) {
                gen.fail(rel + ": " + error);
                continue;
            }
            jobs.push_back([&gen, rel, filled, lang, own]() {
                Image image = gen.renderText(rel, filled, gen.palette().tokens(0, 0), 0, 0);
                std::string name = pictureName(rel);
                if (lang != own) {
                    if (name.rfind("common/", 0) == 0) name = name.substr(7);
                    name = std::string(kLanguageFolders[lang]) + "/" + name;
                }
                gen.put(name, image);
            });
        }
    }
}

void addDataJobs(Generator& gen, std::vector<Job>& jobs) {
    // Particle files land in the search path "particle", next to their textures.
    for (const std::string& rel : gen.listSources("particles/", ".plist")) {
        jobs.push_back([&gen, rel]() {
            std::string bytes;
            if (gen.readSource(rel, bytes)) gen.writeFile("particle/" + rel.substr(std::string("particles/").size()), bytes);
        });
    }
    // Layouts keep their place: "layouts/apps/tuichu_shu.csb" is "apps/tuichu_shu.csb".
    for (const std::string& rel : gen.listSources("layouts/", ".csb")) {
        jobs.push_back([&gen, rel]() {
            std::string bytes;
            if (gen.readSource(rel, bytes)) gen.writeFile(rel.substr(std::string("layouts/").size()), bytes);
        });
    }
    // Skeletons: atlas.json names the part folder of each one.
    std::string atlasText;
    if (!gen.sourceExists("dragonbone/atlas.json")) return;
    if (!gen.readSource("dragonbone/atlas.json", atlasText)) return;
    rapidjson::Document atlas;
    atlas.Parse(atlasText.c_str(), atlasText.size());
    if (atlas.HasParseError() || !atlas.IsObject()) {
        gen.fail("dragonbone/atlas.json: not a JSON object");
        return;
    }
    for (const auto& entry : atlas.GetObject()) {
        if (!entry.value.IsString()) {
            gen.fail("dragonbone/atlas.json: the part folder of each skeleton is a string");
            continue;
        }
        const std::string name = entry.name.GetString(), parts = entry.value.GetString();
        jobs.push_back([&gen, name, parts]() { packSkeleton(gen, name, parts); });
    }
}
