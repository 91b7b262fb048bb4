// One row of the scene table: everything the game knows about one page in one
// place. The screen manager builds the page from the row and prefetches its
// files under the loading cover; the button layer, the banner, the
// interstitial, the music and the map all ask the row of the current scene.
//
// Design note: a row is built by name, field by field, and a field left out
// keeps the rule that holds for any scene unless its row says otherwise: a
// background tune, all buttons, Next back to the map, no banner, no
// interstitial, no page. So a scene without a row (an unknown value) follows
// exactly those rules:
//     SCENE_ROW(SCENE_SHOW, &makePage<ShowView>).withLayouts({"3_bj.csb", "3.csb"})
//         .withBanner(BANNER_SHOWN).fromMapStep(3)
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/TikoScreenManager.h"  // CURRENTSCENE

namespace engine {
class Node;
}

// Whether entering the scene asks for the banner, and whether it shows there.
enum SCENE_BANNER : int {
    BANNER_NONE = 0,   // not asked for on entry, and never shown
    BANNER_ASKED = 1,  // asked for on entry, but the scene shows none (the banner is for the stage pages)
    BANNER_SHOWN = 2,  // asked for on entry and shown, unless the player closed it lately
};

// Which of the button layer's buttons the scene shows (the menu is folded on entry).
enum SCENE_BUTTONS : int {
    BUTTONS_NONE = 0,  // the whole layer hidden
    BUTTONS_MENU = 1,  // the settings button alone: no map button under it and no next button
    BUTTONS_ALL = 2,   // the settings and map buttons, and the next button until the page hides it
};

struct SCENE_ROW {
    using PageMaker = engine::Node* (*)();  // an autoreleased page whose onRun has built it, or null
    using EnterStep = void (*)();
    using PictureList = std::vector<std::string> (*)();

    CURRENTSCENE scene = SCENE_NONE;
    PageMaker page = nullptr;            // none: the change builds nothing
    std::vector<std::string> layouts;    // loaded by the page and the views it adds (their pictures prefetch)
    std::vector<std::string> pictures;   // loaded by name: sprites, skeleton atlases, effects of the build
    PictureList picturesNow = nullptr;   // pictures that follow the game state when the change starts (the styled girl)
    SCENE_BANNER banner = BANNER_NONE;
    SCENE_BUTTONS buttons = BUTTONS_ALL;
    CURRENTSCENE next = SCENE_MAP;       // where the next button leads
    bool interstitial = false;           // asked for 0.5 s after the change (the ad throttle may drop it)
    std::vector<std::string> tunes = {"sound/bg1.mp3", "sound/bg2.mp3"};  // one drawn on entry; none: music as it was
    int mapStep = 0;                     // the tag of the map's "step" that opens the scene; 0: none
    EnterStep onEnter = nullptr;         // runs on entry, after the banner and before the page is made

    SCENE_ROW() = default;
    SCENE_ROW(CURRENTSCENE value, PageMaker maker) : scene(value), page(maker) {}

    // The two lists grow with each call; the other fields take the value given.
    SCENE_ROW withLayouts(const std::vector<std::string>& files) const { return adding(&SCENE_ROW::layouts, files); }
    SCENE_ROW withPictures(const std::vector<std::string>& files) const { return adding(&SCENE_ROW::pictures, files); }
    SCENE_ROW withPicturesOf(PictureList list) const { return setting(&SCENE_ROW::picturesNow, list); }
    SCENE_ROW withBanner(SCENE_BANNER rule) const { return setting(&SCENE_ROW::banner, rule); }
    SCENE_ROW withButtons(SCENE_BUTTONS shown) const { return setting(&SCENE_ROW::buttons, shown); }
    SCENE_ROW withNext(CURRENTSCENE target) const { return setting(&SCENE_ROW::next, target); }
    SCENE_ROW withInterstitial() const { return setting(&SCENE_ROW::interstitial, true); }
    SCENE_ROW withTunes(std::vector<std::string> files) const { return setting(&SCENE_ROW::tunes, std::move(files)); }
    SCENE_ROW fromMapStep(int tag) const { return setting(&SCENE_ROW::mapStep, tag); }
    SCENE_ROW onEntering(EnterStep step) const { return setting(&SCENE_ROW::onEnter, step); }

private:
    template <class T>
    SCENE_ROW setting(T SCENE_ROW::*field, T value) const {
        SCENE_ROW row = *this;
        row.*field = std::move(value);
        return row;
    }
    SCENE_ROW adding(std::vector<std::string> SCENE_ROW::*list, const std::vector<std::string>& files) const {
        SCENE_ROW row = *this;
        (row.*list).insert((row.*list).end(), files.begin(), files.end());
        return row;
    }
};

// The page maker of a view class, for a row: SCENE_ROW(SCENE_MAP, &makePage<MapView>).
template <class Page>
engine::Node* makePage() {
    return Page::create();
}
