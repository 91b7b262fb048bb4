// The consent page: before anything can be played, the player (or a parent)
// accepts the privacy terms. Two links open the host's policy pages, "agree"
// remembers the consent for good and goes on to the logo, "disagree" hands
// over to the host's exit call.
//
// Design note: the page claims every touch, also while it is not yet built,
// so nothing behind it can be touched. The consent is stored the moment the
// finger goes down on "agree", before the page leaves.
#pragma once

#include "core/TikoBaseView.h"

class YinSiView : public TikoBaseView {
public:
    static constexpr const char* kLayout = "yinsizhengce_res/yinsi_view_shu.csb";
    static constexpr const char* kSound = "yinsizhengce_res/tanchukuang.mp3";
    static constexpr float kHideButtonsDelay = 0.2f;  // after the change to the logo

    static YinSiView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    bool getReady() const { return ready_; }

protected:
    YinSiView() = default;

private:
    engine::Node* panelChild(const char* name) const;  // a child of "di"; null when missing
    void onAgree();

    bool ready_ = false;
    bool noLayout_ = false;  // the layout did not load: a tap leaves through the host's exit
};
