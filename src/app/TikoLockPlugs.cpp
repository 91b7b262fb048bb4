// Where the lock registry plugs into the framework: whether a rewarded video
// is loaded, the pending unlock a page change forgets, and the back key that
// gives up waiting for a video. The framework declares these; the locks stand
// above it, so they are defined here.
#include "core/TikoBgLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "locks/TikoLockManager.h"

bool TikoSDKManager::isRewardVideoLoader() { return TikoLockManager::getInstance()->getRewardVideoSuccess(); }

void TikoSDKManager::forgetLoadedVideo() { TikoLockManager::getInstance()->setRewardVideoSuccess(false); }

void TikoScreenManager::forgetPendingUnlock() { TikoLockManager::getInstance()->setOpenLock(nullptr); }

bool TikoBgLayer::giveUpWaitingUnlock() { return TikoLockManager::getInstance()->onGiveUpRewardVideo(); }
