// The flight of balloons that celebrates a finished wash: ten balloons in
// five columns rise from below the bottom edge to the top and vanish, the
// second wave 0.8 s after the first, with a cheer.
//
// Design note: each balloon is a sprite of the view moved by its own action,
// so it is gone when its flight ends; the empty view stays where it was put.
#pragma once

#include "core/TikoBaseView.h"

class StepEndView : public TikoBaseView {
public:
    static constexpr int kBalloons = 10;
    static constexpr float kSecondWave = 0.8f;  // balloons 5..9 leave this much later

    static StepEndView* create();  // autoreleased; null when building fails

    void onRun() override;

protected:
    StepEndView() = default;
};
