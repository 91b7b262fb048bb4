// The app page: the publisher's new apps in a top row and its hot apps in
// rows of four below, on a page that scrolls when it is taller than the
// window. It slides in from the left; the close bar slides it out again.
// The first page of a process fades its icons in one after another; later
// pages fill at once.
//
// Design note: the page takes touches with its own listener (at -9, or -11
// when it opens over another promotion view, so it is served first) and
// passes them on to the scroll view itself; a finger that travelled more
// than 20 points was a drag and opens nothing.
#pragma once

#include "core/SUIView.h"
#include "engine/base/Ref.h"
#include "engine/ui/ScrollView.h"

class AppView : public SUIView {
public:
    static constexpr int kWaitTag = 1200;
    static constexpr int kPriority = -9;
    static constexpr int kPriorityOverPromotion = -11;
    static constexpr float kRowStep = 220.f;     // design points between hot rows
    static constexpr float kTapSlop = 20.f;      // farther than this in x or y is a drag
    static constexpr int kBadgePatterns[6][4] = {{1, 4, 6, 11}, {2, 5, 8, 12}, {3, 6, 8, 11},
                                                 {1, 3, 5, 10}, {2, 4, 10, 12}, {3, 5, 7, 10}};

    static AppView* create();

    void onRun() override;
    void getHttp();
    void addXin();
    void addGengDuo();
    void addGengDuoCeng(int row);
    void addGengDuoIcon();
    void closeView();  // slides out and goes, without the squash and the sound

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Read by tests and the previewer.
    int getHotRowTotal() const { return hotRowTotal_; }
    bool isScrollable() const { return scrollable_; }
    bool isActive() const { return active_; }
    engine::ScrollView* getScrollView() const { return scroll_.get(); }
    engine::Node* getCloseBar() const { return closeBar_.get(); }

protected:
    AppView() = default;
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* xinRow() const;      // "gundong" -> "xin"
    engine::Node* gengDuoRoot() const; // "gundong" -> "gengduo"
    void startWaiting();
    void layOut();
    // Fills slot with the app at index of the new (hot = false) or hot list; the
    // first try then goes on to the next slot, whether the picture is there or not.
    void fillIcon(engine::Node* slot, bool hot, int index, bool fade, bool first);
    void afterIcon(bool hot);

    bool active_ = true;
    bool layoutPending_ = true;
    bool xinDone_ = false;
    bool scrollable_ = false;
    bool closing_ = false;
    bool xinStarted_ = false;
    int xinCount_ = 0;
    int hotRow_ = 0;
    int hotSlot_ = 0;
    int hotRowTotal_ = 0;
    float touchX_ = 0.f;
    float touchY_ = 0.f;
    engine::WeakPtr<engine::Node> closeBar_;
    engine::WeakPtr<engine::ScrollView> scroll_;
};
