// Builds the one running scene of the game: the search paths, the stored
// progress, the five global layers and the two banner sprites.
//
// Design note: the stored progress is read before any layer exists, so the
// first page built already sees the sound flag and the language.
#pragma once

class TikoMain {
public:
    static constexpr const char* kBannerBgName = "banner_bg";  // "hei.png", stretched over the banner area
    static constexpr const char* kAdsName = "__ads";           // "ads.png", hanging from the banner's top edge

    // Search paths, running scene, onReadLocal, layers bottom to top, banner sprites (hidden).
    void onRun();
    // The folders below the resource root that the game's files are looked up in
    // (kAssetSearchFolders), behind the current language's folder.
    static void addSearchPaths();
};
