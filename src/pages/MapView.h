// The map of stages (scene 4): three stage entries on a little salon street,
// wash and care, the salon and the show. Tapping an open entry squashes it
// and, 0.3 s later, opens its stage behind the loading cover.
//
// Design note: entries are the layout's "step" children told apart by tag
// (1 wash, 2 salon, 3 show: each scene's row names its entry); whether one is
// open comes from MapManager. The page swaps the places of entries 1 and 3 as
// it is built, so the layout holds the show where the path starts and the
// wash where it ends.
#pragma once

#include "core/TikoBaseView.h"

class MapView : public TikoBaseView {
public:
    static constexpr float kRatingDelay = 1.f;  // the rating prompt is offered 1 s after arrival
    static constexpr float kStartDelay = 0.3f;  // from the tap to the stage change

    static MapView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Starts the stage of a tapped entry: "click_btn.mp3", a squash, and 0.3 s
    // later the stage of its tag (1 wash, 2 salon, 3 show; other tags nothing).
    void onSeleteScene(engine::Node* step);

protected:
    MapView() = default;

private:
    void swapFirstAndLastStep();
    static void offerRating();
};
