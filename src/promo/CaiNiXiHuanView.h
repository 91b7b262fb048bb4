// The guess-you-like pop-up of the show page: random hot apps, one per
// slot and never the same one twice, over the paused page, with buttons to
// close and to see more apps. It slides in from the left and out to the right.
//
// Design note: the page beneath is paused with all its descendants while the
// pop-up is up, so its schedules and animations stand still; closing resumes
// exactly that page (a weak link: a page that went meanwhile is skipped).
#pragma once

#include <vector>

#include "core/TikoBaseView.h"
#include "engine/base/Ref.h"

class CaiNiXiHuanView : public TikoBaseView {
public:
    static constexpr int kWaitTag = 1202;

    static CaiNiXiHuanView* create();

    void onRun() override;
    void getHttp();
    void addIcon();
    int getSuiJiShu();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool isActive() const { return active_; }

protected:
    CaiNiXiHuanView() = default;
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* slots() const;  // "bg" -> "kuang_root"
    // Fills slot with the hot app at index; the first try goes on to the next slot.
    void fillIcon(engine::Node* slot, int index, bool first);
    void fillPool();
    void settleSpinner();  // onto the first slot awaiting its icon; hidden when none does

    bool active_ = true;
    int filled_ = 0;
    int lastIndex_ = -1;
    std::vector<int> pool_;
    std::vector<int> used_;
    engine::WeakPtr<engine::Node> pausedPage_;
};
