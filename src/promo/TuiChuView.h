// The exit dialog the back key opens: up to three random apps of the exit
// list, each at most once, and buttons to leave the game, to see more apps
// and to close. It slides in from the left and out to the right.
//
// Design note: its own listener sits at -10, before every page and pop-up
// but after an app page opened from it (-11), which is then served first.
#pragma once

#include <vector>

#include "core/SUIView.h"

class TuiChuView : public SUIView {
public:
    static constexpr const char* kLayout = "apps/tuichu_shu.csb";
    static constexpr int kWaitTag = 1201;
    static constexpr int kPriority = -10;
    static constexpr int kMostIcons = 3;

    static TuiChuView* create();

    void onRun() override;
    void getHttp();
    void addIcon();
    int getSuiJiShu();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool isActive() const { return active_; }
    const std::vector<int>& getShown() const { return used_; }  // exit-list indices, in the order shown

protected:
    TuiChuView() = default;
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* slots() const;  // the UI node's "gengduo"
    // Fills slot with the exit app at index; the first try goes on to the next slot.
    void fillIcon(engine::Node* slot, int index, bool first);
    void fillPool();
    void dropIdleSpinners();  // the spinners of slots left empty once the filling is over

    bool active_ = true;
    int filled_ = 0;
    int lastIndex_ = -1;
    std::vector<int> pool_;
    std::vector<int> used_;
};
