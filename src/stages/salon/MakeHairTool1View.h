// The salon's second box, after the look is confirmed: the hair spray alone.
// Let go anywhere, it ends the stage.
#pragma once

#include "kits/TikoToolView.h"

class MakeHairTool1View : public TikoToolView {
public:
    static constexpr const char* kSpray = "dingxingji";

    static MakeHairTool1View* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;

protected:
    MakeHairTool1View() = default;
};
