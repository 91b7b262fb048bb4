// Modal view base; see SUIView.h.
#include "core/SUIView.h"

#include <new>

#include "engine/Director.h"
#include "engine/events/EventListener.h"

using namespace engine;

SUIView* SUIView::create() { return finishCreate(new (std::nothrow) SUIView()); }

SUIView::~SUIView() {
    if (EventListenerTouchOneByOne* listener = listener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
}

void SUIView::onEnter() {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    if (EventListenerTouchOneByOne* old = listener_.get()) events.removeEventListener(old);
    EventListenerTouchOneByOne* listener = makeTouchListener();
    events.addEventListenerWithFixedPriority(listener, kTouchPriority);
    listener_ = listener;
    Node::onEnter();  // not TikoBaseView's: no scene-graph listener, no effect tick
}

void SUIView::onExit() {
    if (EventListenerTouchOneByOne* listener = listener_.get())
        Director::getInstance()->getEventDispatcher().removeEventListener(listener);
    listener_.reset();
    Node::onExit();
}

void SUIView::clearEvent(bool clear) {
    if (EventListenerTouchOneByOne* listener = listener_.get()) listener->setEnabled(!clear);
}
