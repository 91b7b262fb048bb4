// The logo page (scene 1): the publisher's logo on the pastel sky. Half a
// second after it is built it asks the host for the splash advertisement;
// the page never leaves by itself, the host's splash-close brings the home page.
//
// Design note: the splash request is an action of the page, so a page
// change in that half second cancels it with the page.
#pragma once

#include "core/TikoBaseView.h"

class LogoView : public TikoBaseView {
public:
    static constexpr float kSplashDelay = 0.5f;

    static LogoView* create();  // autoreleased; built by onRun

    void onRun() override;

protected:
    LogoView() = default;
};
