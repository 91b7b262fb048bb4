// The home page's privacy-policy button strip, laid out for portrait screens:
// tapping it asks the host to open its privacy-policy page, at any time after
// consent.
//
// Design note: the container "yinsizhengce" holds several button variants
// and only those of tag 1 are shown; the hit test skips hidden ones, so a
// layout without a tag-1 variant shows nothing and claims no touch.
#pragma once

#include "core/TikoBaseView.h"

class YinSiZhengCeShuPingView : public TikoBaseView {
public:
    static constexpr const char* kLayout = "yinsizhengce/yinsizhengce_shuping.csb";
    static constexpr int kShownTag = 1;

    static YinSiZhengCeShuPingView* create();  // autoreleased; null when building fails

    void onRun() override;
    // Hides every variant in "yinsizhengce", then shows those of tag 1.
    void addAction();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    YinSiZhengCeShuPingView() = default;

private:
    engine::Node* container() const;
};
