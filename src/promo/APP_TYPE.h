// One promoted app of the cross-promotion feed, as the views show it.
//
// Design note: the picture is shared, not copied: the same downloaded icon may
// sit on the same app in more than one list, and a view that copies an app
// keeps the texture alive for as long as it holds the copy.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/Texture2D.h"

// Holds one reference on a texture; releases it when the last holder goes.
using PromoPicture = std::shared_ptr<engine::Texture2D>;

struct APP_TYPE {
    int id = 0;            // "app_id": the app's number on the server
    std::string name;      // "app_name": shown under the icon, at most 40 characters
    std::string link;      // "app_link": store link; the package name follows its first "="
    std::string image;     // "app_image": address of the icon
    std::string image2;    // "ac_image2": address of a second picture
    std::string image1;    // "ac_image1": address of a third picture
    PromoPicture picture;  // the downloaded icon; null until its download succeeds
    // What tells the app apart in its list: its name, or for a later app of
    // the same name, the name followed by "#2", "#3" ... The views name a slot
    // after it and the feed keys the picture request with it, so same-name
    // apps keep their own icon and link. Empty reads as the name.
    std::string key;

    const std::string& getKey() const { return key.empty() ? name : key; }
};
