// The base of the promotion dialogs: a modal pop-up (see TikoUIView) under
// the name the promotion views are written against.
//
// Design note: nothing of its own; it stays a class of its own so that the
// promotion views keep a base apart from the game's pop-ups.
#pragma once

#include "core/TikoUIView.h"

class SUIView : public TikoUIView {
public:
    static SUIView* create();  // autoreleased; null when building fails

protected:
    SUIView() = default;
};
