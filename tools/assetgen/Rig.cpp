/*
 * Loads the rig description from JSON and rejects it unless the named layers, hair parts and boxes
 * it needs are present and consistent. The load fills the layer list first, then runs its own
 * lookups over that list to check for required entries, and last compares mirrored hair with its
 * partner. Lookups scan from the bottom layer up, so the first of any duplicates wins. The
 * pointers they return point into the list and stop being valid when it is reloaded or changed. A
 * failed load can leave the rig partly filled.
 */
#include "Rig.h"

#include "JsonFile.h"
#include "state/TOUFA_PART.h"  // the length words name the boxes of a hair layer

#include <rapidjson/document.h>


namespace {
bool readBox(const rapidjson::Value& v, Box& box) {
    // The size is checked before any indexing, because rapidjson asserts on an out-of-range
    // element.
    if (!v.IsArray() || v.Size() != 4) return false;
    for (auto& n : v.GetArray())
        if (!n.IsInt()) return false;
    box = {v[0].GetInt(), v[1].GetInt(), v[2].GetInt(), v[3].GetInt()};
    return box.w > 0 && box.h > 0;
}
}  // namespace

bool Rig::load(const std::string& path, std::string& error) {
    rapidjson::Document doc;
    if (!loadJsonFile(path, doc, error)) return false;
    if (!doc.IsObject() || !doc.HasMember("layers") || !doc["layers"].IsArray()) {
        error = path + ": no layer list";
        return false;
    }
    // Cleared only once the file has parsed and has a layer list, so an earlier failure keeps the
    // previous layers.
    layers.clear();
    for (const auto& l : doc["layers"].GetArray()) {
        RigLayer layer;
        if (!l.IsObject() || !l.HasMember("name") || !l["name"].IsString() || !l.HasMember("box")) {
            error = path + ": a layer needs a name and a box";
            return false;
        }
        layer.name = l["name"].GetString();
        // Optional members of the wrong type are ignored, not reported, and keep their defaults.
        if (l.HasMember("flip") && l["flip"].IsBool()) layer.flip = l["flip"].GetBool();
        if (l.HasMember("part") && l["part"].IsInt()) layer.part = l["part"].GetInt();
        if (l.HasMember("family") && l["family"].IsString()) layer.family = l["family"].GetString();
        const auto& box = l["box"];
        bool ok = true;
        if (layer.part && !TOUFA_STATE::isPart(layer.part)) {
            error = path + ": layer " + layer.name + " names hair part " + std::to_string(layer.part) +
                    ", not one of 1 to " + std::to_string(kToufaPartCount);
            return false;
        }
        if (layer.part) {
            for (int i = 0; i < 3; ++i) {
                // Length codes start at 1 and the array at 0, so code 3 fills lengthBox[2]. One
                // missing length rejects the layer.
                const char* length = getChangDuName(i + 1);
                ok = ok && box.IsObject() && box.HasMember(length) && readBox(box[length], layer.lengthBox[i]);
            }
        } else {
            ok = readBox(box, layer.box);
        }
        if (!ok) {
            error = path + ": bad box for layer " + layer.name;
            return false;
        }
        layers.push_back(layer);
    }
    if (!doc.HasMember("yanpi") || !doc["yanpi"].IsObject() || !doc["yanpi"].HasMember("box") ||
        !readBox(doc["yanpi"]["box"], yanpi)) {
        error = path + ": no eyelid box";
        return false;
    }
    for (const char* needed : {"ren", "yifu", "toushi", "xianglian", "erhuan"}) {
        if (!find(needed)) {
            error = path + ": missing layer " + needed;
            return false;
        }
    }
    for (int p = 1; p <= 5; ++p) {
        if (!hairPart(p)) {
            error = path + ": missing hair part " + std::to_string(p);
            return false;
        }
    }
    // A mirrored hair part shows its partner's picture flipped in place, so its
    // box must be the partner's box mirrored about the canvas centre line.
    for (const auto& l : layers) {
        if (!l.part || !l.flip) continue;
        const RigLayer* partner = nullptr;
        for (const auto& o : layers)
            if (o.part && !o.flip && o.family == l.family) partner = &o;
        for (int i = 0; i < 3 && partner; ++i) {
            const Box& a = l.lengthBox[i];
            const Box& b = partner->lengthBox[i];
            // With a partner at x 100 and width 200, the mirrored box must start at 768 - 300 =
            // 468.
            if (a.x != 768 - (b.x + b.w) || a.y != b.y || a.w != b.w || a.h != b.h) {
                error = path + ": box of " + l.name + " is not the mirror of " + partner->name + "'s";
                return false;
            }
        }
        // A null partner skips the loop above, so it is reported here without being dereferenced.
        if (!partner) {
            error = path + ": mirrored layer " + l.name + " has no unmirrored partner";
            return false;
        }
    }
    return true;
}

const RigLayer* Rig::find(const std::string& name) const {
    for (const auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

// Part 0 would match the first layer that is not hair, so pass 1 to 5.
const RigLayer* Rig::hairPart(int part) const {
    for (const auto& l : layers)
        if (l.part == part) return &l;
    return nullptr;
}

Box Rig::hairBox(const std::string& family, int length) const {
    if (length < 1 || length > 3) return {};
    // Mirrored layers are skipped, so the tool animations get the unmirrored side's box.
    for (const auto& l : layers)
        if (l.part && l.family == family && !l.flip) return l.lengthBox[length - 1];
    return {};
}
