/*
 * Makes listeners and touches already autoreleased: a caller keeps one only by retaining it or
 * handing it to an owner that does.
 */
#include "engine/events/EventListener.h"

#include "engine/events/Touch.h"

namespace engine {

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    // All three start equal, so getDelta() is zero until moveTo().
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

}  // namespace engine
