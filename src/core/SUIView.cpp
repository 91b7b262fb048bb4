// Modal view base; see SUIView.h.
#include "core/SUIView.h"

#include <new>


using namespace engine;

SUIView* SUIView::create() { return finishCreate(new (std::nothrow) SUIView()); }

void SUIView::onEnter() {
    registerTouchListener(kTouchPriority);
    Node::onEnter();  // not TikoBaseView's: no scene-graph listener, no effect tick
}

void SUIView::onExit() {
    unregisterTouchListener();
    Node::onExit();
}

void SUIView::clearEvent(bool clear) { setTouchListenerEnabled(!clear); }
