// The lock tests' fixture: the game on the real asset tree at 768 x 1024,
// consent given (the back key answers only then), the host callbacks wired
// as at start-up, and the test page of seven tops slid in: "icon_makeup_yifu"
// 1 to 7, of which 3 to 7 are locked. The host is each test's own.
#pragma once

#include "GameFixture.h"
#include "IconListPage.h"
#include "app/TikoHostCallbacks.h"
#include "core/TikoMainLayer.h"
#include "core/TikoUiLayer.h"
#include "locks/TikoLockManager.h"
#include "locks/VideoLoadingView.h"
#include "state/TikoLocalManager.h"

class LockFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        open(768.f, 1024.f);
        TikoLocalManager::getInstance()->setYinSiAgree(true);
        TikoHostCallbacks::install();
        page = IconListPage::create(LIST_VERTICAL, IconListPage::tops());
        TikoMainLayer::getInstance()->addUINode(page);
        advance(0.6f);  // slid in
    }

    static TikoLockManager* locks() { return TikoLockManager::getInstance(); }
    // The waiting overlay, or null.
    static engine::Node* overlay() { return TikoUiLayer::getInstance()->getChildByName(VideoLoadingView::kViewName); }
    CountingIcon* top(int num) const { return page->icon(static_cast<size_t>(num - 1)); }
    bool locked(int num) const { return locks()->getIconIsLock(top(num)); }

    IconListPage* page = nullptr;
};
