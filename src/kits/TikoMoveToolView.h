// A tool box of several pages that the player swipes sideways, with page
// dots. Page p is the group "tool<p>" of the container "tool", standing at
// x = (p - 1) x 768 in it; a swipe may also start on the UI node's child "bg".
//
// Design note: while the finger is down on a tool that is not yet dragged
// (or on "bg") the container follows the finger; the moment a drag starts the
// page snaps back, so a tool pulled up out of a half-swiped page still lands
// in the right place. A swipe changes the page only beyond a seventh of the
// window width, and never past the first or last page. A tap on the dots
// (a help for small hands) goes to the page of the nearest dot with
// the same slide; the dots take taps over a band at least 48 dp high.
#pragma once

#include "engine/base/Ref.h"
#include "kits/TikoToolView.h"

class TikoMoveToolView : public TikoToolView {
public:
    static constexpr float kPageWidth = 768.f;     // design points between two pages
    static constexpr float kSnapTime = 0.2f;       // back to the page after a swipe
    static constexpr float kSlidePerPage = 0.5f;   // the entry slide from the last page
    static constexpr int kPageMoveTag = 0x7061;    // the container's page moves

    static TikoMoveToolView* create();  // autoreleased; null when building fails

    // Called whenever the page shown has changed (lastPage catches up first).
    virtual void onDecodePage() {}

    // --- Pages (1-based) ------------------------------------------------------------
    virtual int getMaxPage() const { return maxPage_; }
    virtual void setMaxPage(int pages) { maxPage_ = pages; }
    virtual int getCurrentPage() const { return currentPage_; }
    virtual void setCurrentPage(int page) { currentPage_ = page; }
    virtual int getLastPage() const { return lastPage_; }
    virtual void setLastPage(int page) { lastPage_ = page; }

    // Moves the container to the current page and redraws the dots. flag true:
    // a 0.2 s move. flag false: the last page shows at once, then after delay
    // the box slides to the current page over maxPage x 0.5 s (ease back-in-out).
    void onInitPage(bool flag, float delay);
    engine::Node* getPageDots() const { return pageDots_.get(); }  // in the UI node; null before the first onInitPage
    // Where the dots take taps, in window points: their row, so wide that every
    // dot owns one step of it, grown to 48 dp each way; empty without dots.
    engine::Rect getPageDotsTouchBox() const;
    // The page of the dot nearest the window point when it lies in that box; 0 otherwise.
    int pageAtDots(const engine::Vec2& point) const;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // a tool, else "bg", else not claimed
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    TikoMoveToolView() = default;
    void onEnter() override;  // as the tool box, then drags start only by moving away

private:
    engine::WeakPtr<engine::Node> pageDots_;
    bool touchOnDots_ = false;  // the touch held went down on the dots
    int maxPage_ = 1;
    int currentPage_ = 1;
    int lastPage_ = 1;
};
