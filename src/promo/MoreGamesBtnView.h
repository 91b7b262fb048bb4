// The more-games button of the button layer: the home page's button at
// 0.45 of its size, without the app bubbles, moved with the settings menu.
//
// Design note: it is a MoreGamesView with another layout and no bubbles;
// the picture cycle, the spark and the tap are the same code.
#pragma once

#include "promo/MoreGamesView.h"

class MoreGamesBtnView : public MoreGamesView {
public:
    static constexpr float kButtonScale = 0.45f;

    static MoreGamesBtnView* create();
    void onRun() override;

protected:
    MoreGamesBtnView() = default;
    bool hasBubbles() const override { return false; }
};
