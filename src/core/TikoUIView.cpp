// Modal view base; see TikoUIView.h.
#include "core/TikoUIView.h"

#include <new>

#include "engine/Director.h"
#include "engine/events/EventListener.h"

using namespace engine;

TikoUIView* TikoUIView::create() { return finishCreate(new (std::nothrow) TikoUIView()); }

TikoUIView::~TikoUIView() {
    if (EventListenerTouchOneByOne* listener = listener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
}

void TikoUIView::onEnter() {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    if (EventListenerTouchOneByOne* old = listener_.get()) events.removeEventListener(old);
    EventListenerTouchOneByOne* listener = makeTouchListener();
    events.addEventListenerWithFixedPriority(listener, kTouchPriority);
    listener_ = listener;
    Node::onEnter();  // not TikoBaseView's: no scene-graph listener, no effect tick
}

void TikoUIView::onExit() {
    if (EventListenerTouchOneByOne* listener = listener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
    listener_.reset();
    Node::onExit();
}

void TikoUIView::clearEvent(bool clear) {
    if (EventListenerTouchOneByOne* listener = listener_.get()) listener->setEnabled(!clear);
}
