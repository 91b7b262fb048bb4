// The rating pop-up: a panel with a title, a line of text, a confirm, a
// cancel and a close button. Confirming hands the rating to the host's common
// action and is remembered for good; every button closes the pop-up.
//
// Design note: the layout's own pictures are the Chinese ones; every other
// language swaps in the English pictures "pingfen_res/w_yingwen_1..4.png".
// The pop-up swallows every touch while it is up.
#pragma once

#include "core/TikoUIView.h"

class PingFenView : public TikoUIView {
public:
    static constexpr const char* kLayout = "pingfen_res/PingFen_node.csb";

    static PingFenView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    PingFenView() = default;

private:
    engine::Node* panelChild(const char* name) const;  // a child of "bg"; null when missing
};
