// The registry of locked items and the lock being opened by a rewarded video.
//
// Design note: only the pending-lock slot, the video flag and the node calls
// of the tool boxes exist so far; the lock table, the padlocks and the
// unlocking come with the locks. Until then no node is locked. The pending
// lock is a weak link: it reads null once its icon is gone.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class TikoLockManager {
public:
    static TikoLockManager* getInstance();  // created on first use, never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // --- Nodes (tools, level icons), matched by name and tag -------------------
    // No lock table yet: nothing is locked, so no padlock is ever added and a
    // tap on a locked node can never happen.
    bool getNodeIsLock(engine::Node* node) const { return false; }
    void addNodeLock(engine::Node* node) {}      // puts the padlock on a locked node; none yet
    void onClickNodeLock(engine::Node* node) {}  // starts the video unlock of a locked node; none yet

    virtual engine::Node* getOpenLock() const { return openLock_.get(); }  // not owned; null when none
    virtual void setOpenLock(engine::Node* node) { openLock_ = node; }

    // Whether the host has a rewarded video ready; every request clears it.
    virtual bool getRewardVideoSuccess() const { return rewardVideoSuccess_; }
    virtual void setRewardVideoSuccess(bool ready) { rewardVideoSuccess_ = ready; }
    // The video (or an interstitial) closed; complete: watched to the end.
    // Opening the pending lock comes with the lock table; until then the
    // pending lock is simply forgotten.
    virtual void onRewardVideoClose(bool complete) { setOpenLock(nullptr); }

protected:
    TikoLockManager() = default;
    virtual ~TikoLockManager() = default;

private:
    engine::WeakPtr<engine::Node> openLock_;
    bool rewardVideoSuccess_ = false;
    static TikoLockManager* instance_;
};
