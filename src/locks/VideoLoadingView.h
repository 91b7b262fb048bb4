// The waiting overlay of an unlock, "video_loading": the dimming layer and a
// spinner turning once every 2 s, over the whole game from the tap on a
// padlock until the host reports that the video closed.
//
// Design note: it is a modal view (fixed priority -4) that claims every
// touch, so nothing beneath it can be tapped while the video is asked for.
// It holds no state; the lock registry adds and removes it.
#pragma once

#include "core/TikoUIView.h"

class VideoLoadingView : public TikoUIView {
public:
    static constexpr const char* kViewName = "video_loading";
    static constexpr const char* kSpinnerPicture = "ministore/video_loading.png";
    static constexpr float kHalfTurnTime = 1.f;

    static VideoLoadingView* create();  // autoreleased; null when building fails

    void onRun() override;
    // Swallows every touch.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override { return true; }

protected:
    VideoLoadingView() = default;
};
