// The registry of locked items and the lock being opened by a rewarded video.
//
// Design note: only the pending-lock slot exists so far, because every page
// change forgets it; the lock table, the video-ready flag and the unlocking
// come with the locks. The pending lock is a weak link: it reads null once
// its icon is gone.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class TikoLockManager {
public:
    static TikoLockManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    virtual engine::Node* getOpenLock() const { return openLock_.get(); }  // not owned; null when none
    virtual void setOpenLock(engine::Node* node) { openLock_ = node; }

protected:
    TikoLockManager() = default;
    virtual ~TikoLockManager() = default;

private:
    engine::WeakPtr<engine::Node> openLock_;
    static TikoLockManager* instance_;
};
