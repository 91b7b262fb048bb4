// The registry of locked items and levels: which list icons (by icon name and
// number) and which nodes (by node name and tag) are locked, their padlock
// badges, and opening one by a rewarded video. A lock opens only when the
// host reports a video watched to the end, and stays open until the game is
// restarted: the table lives in memory and is built afresh at every start.
//
// Design note: the lock being opened is a weak link, so an icon that is gone
// reads null and opens nothing; a scene change forgets it too. While the
// waiting overlay is up it swallows every touch, so two guards make sure a
// host that never reports back cannot trap the child: the back key, and 120 s
// of game time, close the overlay as a video closed early.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

class TikoListIconView;

// One lock: the icon name or node name, and the icon number or node tag.
struct LOCK_TYPE {
    std::string name;
    int number = 0;
};

class TikoLockManager {
public:
    static constexpr float kOpenDelay = 0.2f;          // from the completed video to the open padlock
    static constexpr float kVideoWaitLimit = 120.f;    // game seconds the overlay waits for the host
    static constexpr const char* kStarParticle = "xiaoxing.plist";
    static constexpr const char* kOpenSound = "lingling.mp3";
    static constexpr int kWobbleTag = 7101;            // the padlock's wobble after a tap with no video ready
    static constexpr int kOpenTag = 7102;              // the 0.2 s wait before a paid-for lock opens

    static TikoLockManager* getInstance();  // created on first use (with its table), never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    // --- The table ----------------------------------------------------------------------------
    void onInitLock();                                            // appends the 56 locks, in order
    const std::vector<LOCK_TYPE>& getLocks() const { return locks_; }  // the locks still closed

    // --- Lookups ------------------------------------------------------------------------------------
    bool getIconIsLock(TikoListIconView* icon) const;  // by icon name and number; false for null
    bool getNodeIsLock(engine::Node* node) const;      // by node name and tag; false for null

    // --- Padlocks -------------------------------------------------------------------------------------
    // A badge at (0.5, 0.4) of a locked icon's box, (0.5, 0.2) of a locked
    // node's; nothing for a free one or one that already wears a badge.
    void addIconLock(TikoListIconView* icon);
    void addNodeLock(engine::Node* node);
    // Erases the icon's locks and takes off its badge (whether or not a lock was erased).
    void removeIconLock(TikoListIconView* icon);
    // Erases the node's locks, and for each erased one takes off a badge.
    void removeNodeLock(engine::Node* node);

    // --- Unlocking ----------------------------------------------------------------------------------------
    // A tap on a locked icon or node. With a video ready: the waiting overlay,
    // the lock remembered, the video asked for. Without one the lock stays
    // closed and nothing is asked for; the padlock only wobbles.
    void onClickIconLock(TikoListIconView* icon);
    void onClickNodeLock(engine::Node* node);
    // The video (or an interstitial) closed; complete: watched to the end.
    // The overlay goes; when complete, 0.2 s later the remembered lock opens
    // with a star burst and a chime.
    virtual void onRewardVideoClose(bool complete);
    // The guards' way out of the overlay: when it is up, the music comes back
    // and it closes as a video closed early. False when it was not up.
    bool onGiveUpRewardVideo();

    // --- Properties --------------------------------------------------------------------------------------------
    virtual engine::Node* getOpenLock() const { return openLock_.get(); }  // not owned; null when none
    virtual void setOpenLock(engine::Node* node) { openLock_ = node; }
    // Whether the host has a rewarded video ready; every request clears it.
    virtual bool getRewardVideoSuccess() const { return rewardVideoSuccess_; }
    virtual void setRewardVideoSuccess(bool ready) { rewardVideoSuccess_ = ready; }

protected:
    TikoLockManager() = default;
    virtual ~TikoLockManager() = default;

private:
    bool isLocked(const std::string& name, int number) const;
    int eraseLocks(const std::string& name, int number);  // how many were erased
    void addBadge(engine::Node* owner, float fx, float fy);
    void startUnlock(engine::Node* node);
    void finishUnlock(engine::Node* node);
    // The icon's lock taken off when node is a list icon (true). The icons
    // stand above the locks, so this and the icon functions above are
    // defined beside them, in kits/TikoIconLocks.cpp.
    bool removeIconLockOf(engine::Node* node);
    static constexpr float kIconBadgeX = 0.5f, kIconBadgeY = 0.4f;  // an icon's badge place, fractions of its box

    std::vector<LOCK_TYPE> locks_;
    engine::WeakPtr<engine::Node> openLock_;
    bool rewardVideoSuccess_ = false;
    static TikoLockManager* instance_;
};
