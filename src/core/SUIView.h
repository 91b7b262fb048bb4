// The base of the promotion dialogs; the same as TikoUIView, with a plain clearEvent: a view whose
// touch listener sits at the fixed priority -4, so it is served before every
// page, tool box and button, wherever the pop-up is drawn.
//
// Design note: it does not tick, so onPlayEffect never plays on it. The
// listener is made on entering the stage and removed on leaving it.
#pragma once

#include "core/TikoBaseView.h"

class SUIView : public TikoBaseView {
public:
    static constexpr int kTouchPriority = -4;

    static SUIView* create();  // autoreleased; null when building fails

    // true: touches pass through to what lies beneath; false: the pop-up takes them again.
    void clearEvent(bool clear);

protected:
    SUIView() = default;
    void onEnter() override;
    void onExit() override;
};
