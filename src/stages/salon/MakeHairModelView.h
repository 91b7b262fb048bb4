// The salon's mode choice: two big buttons over the dimmed page, free play
// (a rainbow and a heart) and level play (a picture card and three stars).
// Modal: it takes every touch, and only the first choice counts. Without its
// layout there are no buttons, and a tap anywhere goes on in free play.
#pragma once

#include "core/TikoBaseView.h"

class MakeHairModelView : public TikoBaseView {
public:
    static constexpr float kLeaveDelay = 0.3f;  // from the choice to the pop-up's exit

    static MakeHairModelView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // always claimed
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool getIsChosen() const { return chosen_; }

protected:
    MakeHairModelView() = default;

private:
    bool chosen_ = false;
    bool noLayout_ = false;  // "2_moshi.csb" did not load: a tap anywhere picks free play
};
