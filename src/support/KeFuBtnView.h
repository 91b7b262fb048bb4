// The home page's small support button: a tap opens the support dialog on
// the UI layer.
//
// Design note: the layout pins the button "kefu" to the top-left corner of
// the narrow 680 x 1024 canvas; the home page moves the whole view down by
// the cut-out band.
#pragma once

#include "core/TikoBaseView.h"

class KeFuBtnView : public TikoBaseView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu_btn.csb";

    static KeFuBtnView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    KeFuBtnView() = default;
};
