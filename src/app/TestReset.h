// Test builds only: one call that returns the whole game to the state of a
// fresh process, so each test starts clean without starting a new process.
//
// Design note: the director goes first, taking the running scene off stage
// and dropping every action, schedule and listener; then every game
// singleton is reset, layers included. Each singleton registers its own
// reset where it is defined (engine/base/TestResets.h), so there is no list
// here to forget one in.
#pragma once

#ifdef SALON_TESTING
void resetAllForTests();
#endif
