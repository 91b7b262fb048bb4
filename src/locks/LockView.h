// The padlock badge on a locked icon or node: the sprite "lock" showing
// "lock_ad.png", in a view named "lock_rewardvideo".
//
// Design note: it enters and leaves the stage as a plain node, so it has no
// touch listener and never takes a touch; the owner of the locked thing
// decides what a tap does by asking the registry.
#pragma once

#include "core/TikoBaseView.h"

class LockView : public TikoBaseView {
public:
    static constexpr const char* kViewName = "lock_rewardvideo";
    static constexpr const char* kLockName = "lock";
    static constexpr const char* kLockPicture = "lock_ad.png";

    static LockView* create();  // autoreleased; null when building fails

    // Adds the padlock sprite at (0, 0) and names the view. The flag is unused (every caller passes false).
    void addLockPng(bool flag);
    // Replaces the padlock sprite by a new one; the flag does not matter.
    void changeLockPng(bool flag);

protected:
    LockView() = default;
    void onEnter() override;
    void onExit() override;
};
