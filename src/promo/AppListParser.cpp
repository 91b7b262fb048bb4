// Included by fuzz/applist_fuzz.cpp as well, hence the header by its own
// folder's name.
#include "AppListParser.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <rapidjson/error/en.h>


namespace {

using Value = rapidjson::Value;

// Keeps an absent member apart from one of the wrong type: parseAppList() accepts the first with
// its default value and drops the app for the second.
enum class Member { Missing, Ok, WrongType };

Member readString(const Value& app, const char* key, std::string& out) {
    auto it = app.FindMember(key);
    // A null counts as absent, and out is written only on Ok, so the caller's default stays in
    // place.
    if (it == app.MemberEnd() || it->value.IsNull()) return Member::Missing;
    if (!it->value.IsString()) return Member::WrongType;
    out.assign(it->value.GetString(), it->value.GetStringLength());  // by length: an embedded NUL does not cut it
    return Member::Ok;
}

Member readInt(const Value& app, const char* key, int& out) {
    auto it = app.FindMember(key);
    if (it == app.MemberEnd() || it->value.IsNull()) return Member::Missing;
    // IsInt() refuses fractions and numbers outside the int range: 1.5 or 2147483648 is a wrong
    // type, not a rounded or wrapped id.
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
    // Set before the members are looked at, so a JSON object without a usable "apps" array comes
    // back with isJson true, hasApps false and no error text.
    result.isJson = true;

    auto data_ = doc.FindMember("data");
    if (data_ == doc.MemberEnd() || !data_->value.IsObject()) return result;
    auto apps = data_->value.FindMember("apps");
    if (apps == data_->value.MemberEnd() || !apps->value.IsArray()) return result;
    result.hasApps = true;

    struct StringMember {
        const char* key;
        // A pointer to member lets a single loop read every text member into its own field.
        std::string PromoAppFields::*field;
        bool address;  // bounded in length; the name is cut instead
    };
    static constexpr StringMember kStrings[] = {
        {"app_name", &PromoAppFields::name, false},    {"app_link", &PromoAppFields::link, true},
        {"app_image", &PromoAppFields::image, true},   {"ac_image2", &PromoAppFields::image2, true},
        {"ac_image1", &PromoAppFields::image1, true},
    };

    for (const Value& element : apps->value.GetArray()) {
        ++result.elements;
        if (!element.IsObject()) {
            ++result.notObjects;
            continue;
        }
        PromoAppFields app;
        if (readInt(element, "app_id", app.id) == Member::WrongType) {
            ++result.wrongTypes;
            continue;
        }
        bool wrongType = false;
        bool overLong = false;
        for (const StringMember& m : kStrings) {
            if (readString(element, m.key, app.*(m.field)) == Member::WrongType) {
                wrongType = true;
                break;
            }
            // An over-long address does not end the loop, because a wrong type found later takes
            // precedence and the app must be counted under one reason only. An address of 2048
            // bytes passes, one of 2049 does not.
            overLong = overLong || (m.address && (app.*(m.field)).size() > AppListParse::kAddressBytes);
        }
        if (wrongType || overLong) {
            ++(wrongType ? result.wrongTypes : result.overLong);
            continue;
        }
        const std::string cut = cutUtf8(app.name, AppListParse::kNameChars);
        // cutUtf8() returns either the whole text or a shorter start of it, so comparing sizes is
        // enough to tell whether it cut.
        if (cut.size() != app.name.size()) {
            app.name = cut;
            ++result.namesCut;
        }
        result.apps.push_back(std::move(app));
    }
    return result;
}

std::string cutUtf8(const std::string& text, size_t chars) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a character
        // The cut falls where character number chars + 1 begins. For "aéb" and 2, the bytes of "a"
        // and "é" bring seen to 2, the second byte of "é" is skipped, and "b" at index 3 ends the
        // text after "aé".
        if (seen++ == chars) return text.substr(0, i);
    }
    return text;
}

AppListChoice chooseApps(std::vector<PromoAppFields> apps, const std::vector<std::string>& installed, size_t most) {
    AppListChoice choice;
    for (PromoAppFields& app : apps) {
        // Tested first, so once the list is full each further app counts as past the limit, even
        // one without an image or already installed.
        if (choice.kept.size() >= most) {
            ++choice.pastLimit;
            continue;
        }
        if (app.image.empty()) {
            ++choice.noImage;  // its icon could never arrive, and a slot waiting for it would wait for good
            continue;
        }
        std::string package = packageNameOf(app.link);
        if (std::find(installed.begin(), installed.end(), package) != installed.end()) {
            // The count goes on after the names stop: with a limit of 2 and five installed apps
            // met, installed is 5 and installedNamed holds two.
            if (choice.installed++ < most) choice.installedNamed.push_back(std::move(package));
            continue;
        }
        // Compares with kept apps only, and by the whole link rather than the package name. The
        // first app with a link therefore wins.
        const bool listed = std::any_of(choice.kept.begin(), choice.kept.end(),
                                        [&](const PromoAppFields& k) { return k.link == app.link; });
        if (listed) {
            ++choice.sameLink;
            continue;
        }
        choice.kept.push_back(std::move(app));
    }
    return choice;
}

std::string packageNameOf(const std::string& link) {
    // Only the first "=" splits: "id=a=b" gives "a=b", and a link ending in its first "=" gives an
    // empty name.
    const size_t equals = link.find('=');
    return equals == std::string::npos ? link : link.substr(equals + 1);
}
