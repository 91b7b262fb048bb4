// The promotion service's catalogue: which apps each list holds, read from a
// JSON file, and the answers the game reads, written from it.
//
// Design note: the catalogue names icons, not addresses. The picture
// addresses in an answer are made per answer from the address the game used
// to reach the service (or the one given for an export), so the same
// catalogue works on a desktop, an emulator and a web host.
#pragma once

#include <map>
#include <string>
#include <vector>

struct CatalogueApp {
    int id = 0;
    std::string name;
    std::string link;
    std::string icon;  // file name in the picture folder, without ".png"
};

class PromoCatalogue {
public:
    // The lists' numbers on the wire.
    static constexpr int kExit = 1;
    static constexpr int kNew = 2;
    static constexpr int kHot = 5;
    static bool isListType(int type) { return type == kExit || type == kNew || type == kHot; }

    // {"lists": {"exit": [...], "new": [...], "hot": [...]}}, each app
    // {"id": int, "name": str, "link": str, "icon": str}. False, with the
    // reason in error, when the file cannot be read or has the wrong shape.
    bool loadFile(const std::string& path, std::string& error);
    bool loadText(const std::string& text, std::string& error);

    const std::vector<CatalogueApp>& list(int type) const;  // empty for an unknown type
    std::vector<std::string> iconNames() const;             // every icon named, once each

    // The list answer: {"code": 0, "msg": "ok", "data": {"type": T,
    // "source_id": S, "apps": [{"app_id", "app_name", "app_link",
    // "app_image", "ac_image2", "ac_image1"}]}}, with picture addresses
    // pictureBase + "/icons/" + icon + ".png".
    std::string answer(int type, int sourceId, const std::string& pictureBase) const;

private:
    std::map<int, std::vector<CatalogueApp>> lists_;
};
