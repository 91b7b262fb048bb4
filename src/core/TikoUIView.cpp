// Modal view base; see TikoUIView.h.
#include "core/TikoUIView.h"

#include <new>


using namespace engine;

TikoUIView* TikoUIView::create() { return finishCreate(new (std::nothrow) TikoUIView()); }

void TikoUIView::onEnter() {
    registerTouchListener(kTouchPriority);
    Node::onEnter();  // not TikoBaseView's: no scene-graph listener, no effect tick
}

void TikoUIView::onExit() {
    unregisterTouchListener();
    Node::onExit();
}

void TikoUIView::clearEvent(bool clear) { setTouchListenerEnabled(!clear); }
