// The layer of the common buttons: settings menu, home, music, map, next.
//
// Design note: only what page changes and the bridge need is here so far:
// the layer's visibility per scene, the next button's visibility with its
// sparkle and chime, the 10 s interstitial throttle and the 120 s banner
// pause. Both timers run on the empty child "cc_node", which lives as long as
// the layer: the button layer is never cleared. The menus, their handlers and
// the promotion button come with the button layer's own work.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class TikoButtonLayer : public engine::Layer {
public:
    static constexpr float kMargin = 10.f;
    static constexpr float kFullAdPause = 10.f;     // between two allowed interstitials
    static constexpr float kBannerPause = 120.f;    // after the player closed the banner

    static TikoButtonLayer* getInstance();  // created and built on first use; the singleton keeps one reference
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    void onRun();
    // Before each new page: hidden on the logo, home and role pages; next and
    // map hidden on the map and shown elsewhere; the menu folds.
    void changeScene();
    // Showing a hidden next button adds the sparkle "xiaoxing.plist" there and plays "lingling.mp3".
    void setNextVisible(bool visible);
    bool getNextVisible() const;
    // The interstitial throttle: true at most once per 10 s.
    bool getCanBeShowFull();
    // 120 s after the player closed the banner, it may show again.
    void setBannerClose();

protected:
    TikoButtonLayer() = default;

private:
    engine::Node* timerNode() const { return getChildByName("cc_node"); }

    bool canShowFull_ = true;
    engine::WeakPtr<engine::Node> next_;  // the next button's place
    engine::WeakPtr<engine::Node> map_;   // the map button's place
    static TikoButtonLayer* instance_;    // retained
};
