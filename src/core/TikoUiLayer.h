// The layer of pop-ups that belong to no page (lock, rating, support,
// screenshot). Being a view, it has a touch listener that claims nothing.
//
// Design note: addHideBannerUI remembers whether the banner was wanted and
// removeHideBannerUI brings it back only then, so a pop-up that needs the
// whole screen never turns on a banner that was not there.
#pragma once

#include "core/LayerInstance.h"
#include "core/TikoBaseView.h"

class TikoUiLayer : public TikoBaseView {
public:
    static TikoUiLayer* getInstance();  // created on first use; the singleton keeps one reference
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    void addHideBannerUI(engine::Node* node);     // adds node; hides the banner when it was wanted
    void removeHideBannerUI(engine::Node* node);  // removes node; shows the banner when it was wanted

protected:
    TikoUiLayer() = default;

private:
    bool bannerWasVisible_ = false;
    static LayerInstance<TikoUiLayer> instance_;
};
