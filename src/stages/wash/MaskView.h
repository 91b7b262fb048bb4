// The wash and care stage (scene 5): the chosen girl sits with untidy hair,
// leaves and bugs caught in it, and the player cleans her up with the nine
// tools of the paged box below her (MaskToolView).
//
// Design note: the hair is stacked picture layers whose presence is their
// opacity: 255 there, 1 gone but still hit-testable. The page itself keeps
// nothing; the tool box works on the named layers of the page's UI node.
#pragma once

#include "core/TikoBaseView.h"

class MaskToolView;

class MaskView : public TikoBaseView {
public:
    static constexpr float kEyesOpen = 1.8f;  // then the lids shut ...
    static constexpr float kEyesShut = 0.1f;  // ... for this long
    static constexpr int kBlinkTag = 0x626c;

    static MaskView* create();  // autoreleased; null when building fails

    void onRun() override;
    void changeGirl();  // "ren" and "yanpi" for the chosen girl
    void onEye();       // the blinking, for ever

    MaskToolView* getToolView() const;  // the tool box child; null when none

protected:
    MaskView() = default;
};
