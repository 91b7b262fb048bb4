// The switchboard of pages and the source of the screen scales that fit art
// drawn for a fixed design size (768 x 1024, some pop-ups 680 x 1024) onto the
// real window. The running scene is never replaced: changing the scene means
// clearing the global layers, at once or behind the loading cover, and adding
// the new page to the main layer.
//
// Behind the cover, the new page's pictures are decoded off the main thread
// between the purge and the build, so the build finds them cached.
//
// Design note: the delayed steps of a change run as actions of the loading
// cover (or of the running scene), so they die with their node: a change
// made while a cover is up removes that cover and its pending steps.
#pragma once

namespace engine {
class Node;
}

// The pages. The underlying int is fixed, so any value can be passed and an
// unknown one simply builds no page.
enum CURRENTSCENE : int {
    SCENE_NONE = 0,  // before the first change
    SCENE_LOGO = 1,
    SCENE_HOME = 2,
    SCENE_SELECTROLE = 3,
    SCENE_MAP = 4,
    SCENE_MASK = 5,
    SCENE_MAKEHAIR = 6,
    SCENE_SHOW = 7,
};

class TikoScreenManager {
public:
    static constexpr int kLoadingZ = 200;

    static TikoScreenManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // --- Pages ----------------------------------------------------------------
    CURRENTSCENE getCurrentScene() const { return currentScene_; }
    // Switches pages; with the cover the new page is built 0.9 s later.
    void changeScene(CURRENTSCENE scene, bool withLoading);
    // Enters the current scene as its row says (buttons, tune, banner, its
    // own entry step) and builds its page; changeScene's last step, never called by pages.
    void loadingCallBack();
    // Whether the cover decodes the next page's pictures ahead (on by
    // default); off, its build decodes them itself. Benchmarks compare the two.
    void setPrefetchEnabled(bool on) { prefetchEnabled_ = on; }
    bool isPrefetchEnabled() const { return prefetchEnabled_; }
    // True unless the cover is still waiting for pictures of the next page.
    bool isPagePrefetched() const;

    // --- Screen scales (W x H: the visible window) --------------------------------
    float getScreenBigScale(float w, float h) const;    // max(W / w, H / h): covers the window
    float getScreenSmallScale(float w, float h) const;  // min(W / w, H / h): fits inside
    float getScreenFullScaleX(float w) const;            // W / w
    float getScreenFullScaleY(float h) const;            // H / h
    float getScreenBigScale680_1024() const;
    float getScreenSmallScale680_1024() const;
    float getScreenFullScaleX680_1024() const;
    float getScreenFullScaleY680_1024() const;
    // The band a display cut-out takes at the top of the visible window: 0 when there is none.
    float getTopInset() const;
    // The node's scale times the scales of all its ancestors.
    float getScreenNodeScaleX(engine::Node* node) const;
    float getScreenNodeScaleY(engine::Node* node) const;
    // True when every ancestor is visible; the node itself is not looked at.
    bool getScreenNodeVisible(engine::Node* node) const;

private:
    // The lock an unlock was started for is forgotten. The locks stand above
    // the framework: defined in app/TikoLockPlugs.cpp.
    static void forgetPendingUnlock();
    TikoScreenManager() = default;
    void startPrefetch();  // the cover's step after the purge
    void prefetchCover();  // the card's own pictures, unless they are held already
    void endPrefetch();    // the page holds its own pictures now, or the change was replaced

    CURRENTSCENE currentScene_ = SCENE_NONE;
    unsigned prefetch_ = 0;  // the texture cache's prefetch for the page under the cover; 0: none
    // The cover's own pictures, decoded ahead from just after the first page
    // change on and held for good (every change shows them), so no cover but
    // one coming at once decodes them itself.
    unsigned coverPrefetch_ = 0;
    bool prefetchEnabled_ = true;
    static TikoScreenManager* instance_;
};
