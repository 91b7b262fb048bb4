// The logo page (scene 1): the publisher's logo on the pastel sky. Half a
// second after it is built it asks the host for the splash advertisement;
// the host's splash-close brings the home page. A host that never reports
// back (a hung ad network, a crashed splash) is waited for 15 s, longer than
// any splash advertisement runs; then the page goes on as if it had.
//
// Design note: the splash request and the time-out are actions of the page,
// so a page change cancels them with the page.
#pragma once

#include "core/TikoBaseView.h"

class LogoView : public TikoBaseView {
public:
    static constexpr float kSplashDelay = 0.5f;
    static constexpr float kSplashTimeout = 15.f;  // after the request

    static LogoView* create();  // autoreleased; built by onRun

    void onRun() override;

protected:
    LogoView() = default;
};
