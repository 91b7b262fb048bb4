// The test-only reset of every singleton; see TestReset.h.
#include "app/TestReset.h"

#ifdef SALON_TESTING

#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/TestResets.h"

void resetAllForTests() {
    engine::Director::getInstance()->reset();
    engine::TestResets::runAll();  // layers first, then managers and state
    engine::AutoreleasePool::getInstance().drain();
}

#endif
