// Included by fuzz/applist_fuzz.cpp as well, hence the header by its own
// folder's name.
#include "AppListParser.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>


namespace {

using Value = rapidjson::Value;

enum class Member { Missing, Ok, WrongType };

Member readString(const Value& app, const char* key, std::string& out) {
    auto it = app.FindMember(key);
    if (it == app.MemberEnd() || it->value.IsNull()) return Member::Missing;
    if (!it->value.IsString()) return Member::WrongType;
    out.assign(it->value.GetString(), it->value.GetStringLength());  // by length: an embedded NUL does not cut it
    return Member::Ok;
}

Member readInt(const Value& app, const char* key, int& out) {
    auto it = app.FindMember(key);
    if (it == app.MemberEnd() || it->value.IsNull()) return Member::Missing;
    if (!it->value.IsInt()) return Member::WrongType;
    out = it->value.GetInt();
    return Member::Ok;
}

}  // namespace

AppListParse parseAppList(const char* data, size_t size) {
    AppListParse result;
    if (!data || size == 0) {
        result.error = "empty body";
        return result;
    }
    rapidjson::Document doc;
    // Iterative: a deeply nested body cannot exhaust the stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(data, size);
    if (doc.HasParseError()) {
        result.error = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                       std::to_string(doc.GetErrorOffset());
        return result;
    }
    if (!doc.IsObject()) {
        result.error = "root is not an object";
        return result;
    }
    result.isJson = true;

    auto data_ = doc.FindMember("data");
    if (data_ == doc.MemberEnd() || !data_->value.IsObject()) {
        result.dropped.push_back("\"data\" is missing or not an object");
        return result;
    }
    auto apps = data_->value.FindMember("apps");
    if (apps == data_->value.MemberEnd() || !apps->value.IsArray()) {
        result.dropped.push_back("\"apps\" is missing or not an array");
        return result;
    }

    struct StringMember {
        const char* key;
        std::string PromoAppFields::*field;
    };
    static constexpr StringMember kStrings[] = {
        {"app_name", &PromoAppFields::name},     {"app_link", &PromoAppFields::link},
        {"app_image", &PromoAppFields::image},   {"ac_image2", &PromoAppFields::image2},
        {"ac_image1", &PromoAppFields::image1},
    };

    rapidjson::SizeType index = 0;
    for (const Value& element : apps->value.GetArray()) {
        const std::string where = "app " + std::to_string(index++);
        if (!element.IsObject()) {
            result.dropped.push_back(where + " is not an object");
            continue;
        }
        PromoAppFields app;
        bool ok = true;
        if (readInt(element, "app_id", app.id) == Member::WrongType) {
            result.dropped.push_back(where + ": \"app_id\" is not an integer");
            ok = false;
        }
        for (const StringMember& m : kStrings) {
            if (!ok) break;
            if (readString(element, m.key, app.*(m.field)) == Member::WrongType) {
                result.dropped.push_back(where + ": \"" + m.key + "\" is not a string");
                ok = false;
            }
        }
        if (ok) result.apps.push_back(std::move(app));
    }
    return result;
}

std::string packageNameOf(const std::string& link) {
    const size_t equals = link.find('=');
    return equals == std::string::npos ? link : link.substr(equals + 1);
}
