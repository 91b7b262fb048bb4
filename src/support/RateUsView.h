// The home page's permanent rate-us button: a tap hands the rating to the
// host's common action. It stays, whether or not the player has rated.
//
// Design note: the button is the layout's sprite "common", pinned to the
// bottom-right corner; its picture is always "rateus/pingjia_zhongwen.png".
#pragma once

#include "core/TikoBaseView.h"

class RateUsView : public TikoBaseView {
public:
    static constexpr const char* kLayout = "rateus/rateus_shu.csb";
    static constexpr const char* kPicture = "rateus/pingjia_zhongwen.png";

    static RateUsView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    RateUsView() = default;
};
