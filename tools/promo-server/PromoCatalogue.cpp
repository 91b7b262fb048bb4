/*
 * Turns the JSON catalogue into lists of apps keyed by their wire number, and turns those lists
 * back into the JSON answers the game reads. loadFile reads the bytes and hands them to loadText,
 * which checks the whole text before it replaces lists_. The const methods then only read lists_;
 * answer goes through list, so a type without apps still gives a well-formed answer with an empty
 * "apps" array. Nothing here locks, so a load must not overlap the readers.
 */
#include "PromoCatalogue.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <set>
#include <sstream>

bool PromoCatalogue::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (!loadText(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool PromoCatalogue::loadText(const std::string& text, std::string& error) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        error = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                std::to_string(doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject() || !doc.HasMember("lists") || !doc["lists"].IsObject()) {
        error = "no \"lists\" object";
        return false;
    }
    static const std::pair<const char*, int> kNames[] = {{"exit", kExit}, {"new", kNew}, {"hot", kHot}};
    // Filled apart from lists_ and moved in at the very end, so a load that fails halfway leaves
    // the earlier lists untouched.
    std::map<int, std::vector<CatalogueApp>> lists;
    const rapidjson::Value& all = doc["lists"];
    for (const auto& [name, type] : kNames) {
        // A list missing from the file is skipped, not an error, and other names under "lists" are
        // never looked at.
        auto it = all.FindMember(name);
        if (it == all.MemberEnd()) continue;
        if (!it->value.IsArray()) {
            error = std::string("list \"") + name + "\" is not an array";
            return false;
        }
        int index = 0;
        for (const auto& a : it->value.GetArray()) {
            // Counts from zero: a fault in the second app of "hot" is reported as hot[1].
            const std::string where = std::string(name) + "[" + std::to_string(index++) + "]";
            if (!a.IsObject() || !a.HasMember("id") || !a["id"].IsInt()) {
                error = where + " needs an integer \"id\"";
                return false;
            }
            CatalogueApp app;
            app.id = a["id"].GetInt();
            // The pointers aim into this pass's app, so it may be moved into the list only after
            // this loop.
            for (auto [key, field] : {std::pair{"name", &app.name}, {"link", &app.link}, {"icon", &app.icon}}) {
                if (!a.HasMember(key) || !a[key].IsString()) {
                    error = where + " needs a string \"" + key + "\"";
                    return false;
                }
                // Passing the length keeps a string whole even when it holds an escaped NUL.
                field->assign(a[key].GetString(), a[key].GetStringLength());
            }
            lists[type].push_back(std::move(app));
        }
    }
    lists_ = std::move(lists);
    return true;
}

const std::vector<CatalogueApp>& PromoCatalogue::list(int type) const {
    // Static, because the caller gets a reference that must outlive the call.
    static const std::vector<CatalogueApp> kNone;
    auto it = lists_.find(type);
    return it == lists_.end() ? kNone : it->second;
}

std::vector<std::string> PromoCatalogue::iconNames() const {
    // The set only spots repeats; the vector keeps the order of first appearance, by list number
    // (1, 2, 5) and then by place in the file.
    std::set<std::string> seen;
    std::vector<std::string> names;
    for (const auto& [type, apps] : lists_)
        for (const CatalogueApp& app : apps)
            if (seen.insert(app.icon).second) names.push_back(app.icon);
    return names;
}

std::string PromoCatalogue::answer(int type, int sourceId, const std::string& pictureBase) const {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    w.StartObject();
    w.Key("code");
    w.Int(0);
    w.Key("msg");
    w.String("ok");
    w.Key("data");
    w.StartObject();
    w.Key("type");
    w.Int(type);
    w.Key("source_id");
    w.Int(sourceId);
    w.Key("apps");
    w.StartArray();
    for (const CatalogueApp& app : list(type)) {
        const std::string picture = pictureBase + "/icons/" + app.icon + ".png";
        w.StartObject();
        w.Key("app_id");
        w.Int(app.id);
        w.Key("app_name");
        w.String(app.name.c_str(), static_cast<rapidjson::SizeType>(app.name.size()));
        w.Key("app_link");
        w.String(app.link.c_str(), static_cast<rapidjson::SizeType>(app.link.size()));
        w.Key("app_image");
        w.String(picture.c_str(), static_cast<rapidjson::SizeType>(picture.size()));
        w.Key("ac_image2");
        w.String(picture.c_str(), static_cast<rapidjson::SizeType>(picture.size()));
        w.Key("ac_image1");
        w.String(picture.c_str(), static_cast<rapidjson::SizeType>(picture.size()));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    return std::string(out.GetString(), out.GetSize());
}
