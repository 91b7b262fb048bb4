// The paged box: a swipe that starts on a tool, page changes beyond a
// seventh of the window width, the first and last pages, the entry slide
// from the last page, and the dots.
#include "KitFixture.h"

#include <functional>

#include "core/TikoMainLayer.h"
#include "core/TouchArea.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

// Drives a PagedBox with finger moves and stepped time, and reads back the page number, the
// container's x, the dots and the hook calls the box records. Page n rests with the container at
// (1 - n) * 768 design points, which is the yardstick for swipes, snaps, dot taps and the entry
// slide. A gesture that starts on a tool can end as a tap, a drag or a page swipe, and the calls
// and decodedPages lists help tell which it was. Both lists grow from gesture to gesture, so tests
// clear them or compare with a running total.
class MoveToolViewTest : public KitFixture {
protected:
    Node* container(PagedBox* box) { return box->getToolContainer(); }
    // Which dot shows the current page ("page_c"), 1-based; 0 when none or several.
    static int currentDot(PagedBox* box) {
        Node* dots = box->getPageDots();
        if (!dots) return 0;
        int found = 0;
        for (size_t i = 0; i < dots->getChildrenCount(); ++i) {
            auto* dot = static_cast<Sprite*>(dots->getChildren()[i]);
            // The conditional yields a temporary string, and binding it to a const reference keeps
            // it alive for this pass of the loop, also when the dot has no texture.
            const std::string& path = dot->getTexture() ? dot->getTexture()->getPath() : std::string();
            if (path.find("page_c.png") == std::string::npos) continue;
            // A second match means two dots claim the current page; answering 0 makes a comparison
            // with a page number fail.
            if (found) return 0;
            found = static_cast<int>(i) + 1;
        }
        return found;
    }
};

TEST_F(MoveToolViewTest, ASwipeFromAToolMovesThePageUntilTheDragStartsThenSnapsBack) {
    openWindow(768, 1024);
    PagedBox* box = addPagedBox();
    Node* chuifeng = tool(box, "chuifeng");
    // Page 2 has a neighbour on both sides, and its resting x is (1 - 2) * 768 = -768.
    box->setCurrentPage(2);
    box->onInitPage(true, 0.f);
    advance(0.2f);
    ASSERT_FLOAT_EQ(container(box)->getPositionX(), -768.f);
    box->calls.clear();

    const Vec2 start = where(chuifeng);
    down(start);
    move(start + Vec2(-40, 10));
    EXPECT_FLOAT_EQ(container(box)->getPositionX(), -808.f) << "the page follows the finger";
    // 90 points left is short of a seventh of 768, about 109.7, and 30 up is half the drag
    // threshold of 60, so the touch is still a swipe in progress.
    move(start + Vec2(-90, 30));
    EXPECT_FLOAT_EQ(container(box)->getPositionX(), -858.f);
    EXPECT_TRUE(box->calls.empty());

    move(start + Vec2(-90, 60));  // up by the threshold: the drag starts
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began"}));
    ASSERT_NE(dropView(), nullptr);
    // The snap runs from -858 back to -768, so half of its 0.2 s leaves it at -813.
    advance(0.1f);
    EXPECT_NEAR(container(box)->getPositionX(), -813.f, 1e-3) << "snapping back over 0.2 s";
    advance(0.1f);
    EXPECT_FLOAT_EQ(container(box)->getPositionX(), -768.f);

    // The drag goes on; the page stays.
    move(start + Vec2(-200, 400));
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began", "moved"}));
    EXPECT_FLOAT_EQ(container(box)->getPositionX(), -768.f);
    EXPECT_FLOAT_EQ(dropView()->getPositionX(), start.x - 200.f);
    up(start + Vec2(-200, 400));
    EXPECT_EQ(box->calls, (std::vector<std::string>{"began", "moved", "ended"}));
    advance(0.3f);
    EXPECT_EQ(box->getCurrentPage(), 2) << "a drag is no swipe";
    EXPECT_FLOAT_EQ(container(box)->getPositionX(), -768.f);
    EXPECT_TRUE(chuifeng->isVisible());
}

// On a 700-wide window a seventh is exactly 100 points.
TEST_F(MoveToolViewTest, ASwipeChangesThePageOnlyBeyondASeventhOfTheWidth) {
    // The travel dx is in window points. Exactly 100 keeps the page and 100.5 turns it; there is
    // no page before 1 or after 3, so 300 points that way change nothing.
    struct Case {
        int from;
        float dx;
        int to;
    } cases[] = {
        {1, -100.f, 1}, {1, -100.5f, 2}, {2, 100.f, 2},  {2, 100.5f, 1}, {2, -101.f, 3},
        {1, 300.f, 1},  // page 1 swiped right stays
        {3, -300.f, 3},  // the last page swiped left stays
        {3, 250.f, 2},  {1, -30.f, 1},
    };
    openWindow(700, 1024);
    const float s = fitScale();
    PagedBox* box = addPagedBox();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "page " << c.from << " by " << c.dx);
        box->setCurrentPage(c.from);
        // The box is reused, so both page fields are put back and the container gets 0.2 s to
        // settle before the next swipe.
        box->setLastPage(c.from);
        box->onInitPage(true, 0.f);
        advance(0.2f);
        box->calls.clear();
        box->decodedPages.clear();
        const Vec2 start(350.f, 230.f * s);  // on "bg", above the tools
        down(start);
        moveSteps(start, start + Vec2(c.dx, 0.f), 4);
        // The finger moves in window points but the container in design points, hence the division
        // by the fit scale. Nothing stops the container at the ends while the finger is down: page
        // 1 pulled right by 300 stands at 300 / s, to the right of 0.
        EXPECT_FLOAT_EQ(container(box)->getPositionX(), c.dx / s - static_cast<float>(c.from - 1) * 768.f);
        up(start + Vec2(c.dx, 0.f));
        EXPECT_EQ(box->getCurrentPage(), c.to);
        EXPECT_EQ(box->getLastPage(), c.to);
        EXPECT_EQ(currentDot(box), c.to);
        EXPECT_EQ(box->decodedPages, c.to != c.from ? std::vector<int>{c.to} : std::vector<int>{});
        EXPECT_TRUE(box->calls.empty()) << "a swipe calls no tool hook";
        advance(0.2f);
        EXPECT_FLOAT_EQ(container(box)->getPositionX(), static_cast<float>(1 - c.to) * 768.f) << "snapped back";
    }
}

TEST_F(MoveToolViewTest, EnteringSlidesFromTheLastPageToTheFirst) {
    openWindow(768, 1024);
    PagedBox* box = PagedBox::create(pagedLayout());
    TikoMainLayer::getInstance()->addChild(box);
    ASSERT_EQ(box->getDropType(), TOOL_DROP_MOVE);
    box->setMaxPage(3);
    // Here false asks for the entry slide and 1 is the wait in seconds. The container starts on
    // the last page, at (1 - 3) * 768 = -1536, while the dots already show page 1.
    box->onInitPage(false, 1.f);
    Node* holder = container(box);
    EXPECT_FLOAT_EQ(holder->getPositionX(), -1536.f) << "page 3 first";
    EXPECT_EQ(currentDot(box), 1);
    ASSERT_EQ(box->getPageDots()->getChildrenCount(), 3u);
    advance(1.f);
    EXPECT_FLOAT_EQ(holder->getPositionX(), -1536.f) << "waits 1 s";
    frames(1);
    EXPECT_LT(holder->getPositionX(), -1536.f) << "back-in-out first draws back";
    // The frame just run is part of the slide: 1/60 s plus this makes 0.75 s, half of 1.5 s, where
    // the curve passes its middle.
    advance(0.75f - 1.f / 60.f);
    EXPECT_NEAR(holder->getPositionX(), -768.f, 0.5f) << "half-way at half-time";
    // The second half is 45 frames of 1/60 s. After 44 the slide must still be short of its end,
    // and the last frame lands it.
    frames(44);
    EXPECT_NE(holder->getPositionX(), 0.f);
    frames(1);
    EXPECT_FLOAT_EQ(holder->getPositionX(), 0.f) << "page 1 after 1.5 s of sliding";
    EXPECT_EQ(box->getCurrentPage(), 1);
    EXPECT_TRUE(box->decodedPages.empty()) << "the page shown did not change";
}

TEST_F(MoveToolViewTest, TheDotsAreCentredAcrossTheDesignWidth) {
    openWindow(768, 1024);
    PagedBox* box = addPagedBox();
    Node* dots = box->getPageDots();
    ASSERT_NE(dots, nullptr);
    // The dots hang on the UI node and not on the container that slides, so they do not travel
    // with the pages.
    EXPECT_EQ(dots->getParent(), box->getUINode());
    ASSERT_EQ(dots->getChildrenCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        Node* dot = dots->getChildren()[static_cast<size_t>(i)];
        const Size size = dot->getContentSize();
        // Dots stand 1.5 widths apart, so three take up 4.5 widths and the rest of the 768 is
        // split evenly. For a dot 20 wide the row is 90, the first x is 339 and the next two are
        // 369 and 399.
        const float x = 1.5f * size.width * static_cast<float>(i) + (768.f - 4.5f * size.width) / 2.f;
        EXPECT_FLOAT_EQ(dot->getPositionX(), x);
        EXPECT_FLOAT_EQ(dot->getPositionY(), 0.75f * size.height);
    }
    // Redrawn, not added to.
    box->setCurrentPage(3);
    box->onInitPage(true, 0.f);
    EXPECT_EQ(dots->getChildrenCount(), 3u);
    EXPECT_EQ(currentDot(box), 3);
    EXPECT_EQ(box->getPageDots(), dots);
}

TEST_F(MoveToolViewTest, ATapInAPagedBoxIsATapAndChangesNoPage) {
    openWindow(768, 1024);
    PagedBox* box = addPagedBox();
    box->calls.clear();
    const Vec2 at = where(tool(box, "niezi"));
    down(at);
    // 20 points sideways is within the 50 that a tap allows and far below a page turn, so the
    // release is a click and the page comes to rest at 0.
    move(at + Vec2(-20, 5));
    up(at + Vec2(-20, 5));
    EXPECT_EQ(box->calls, (std::vector<std::string>{"click"}));
    EXPECT_EQ(played("click_btn.mp3"), 1);
    advance(0.2f);
    EXPECT_FLOAT_EQ(container(box)->getPositionX(), 0.f);
}

// Beyond a swipe, a tap on a page dot goes to that page with the swipe's
// 0.2 s slide; the dots take taps over a band 48 dp high, the nearest dot
// wins, and a swipe that starts on the dots is still a swipe.
TEST_F(MoveToolViewTest, ATapOnAPageDotGoesToThatPage) {
    openWindow(1080, 2400);
    PagedBox* box = addPagedBox();
    Node* dots = box->getPageDots();
    ASSERT_NE(dots, nullptr);
    // The dots carry their 1-based page number as tag. The middle is taken in window points, the
    // same space the touches use.
    auto dotMiddle = [&](int page) {
        const Rect r = TouchArea::windowBox(dots->getChildByTag(page));
        return Vec2(r.getMidX(), r.getMidY());
    };
    const Rect band = box->getPageDotsTouchBox();
    EXPECT_GE(band.size.height, TouchArea::minPoints() - 0.01f);
    EXPECT_GE(band.size.width, TouchArea::minPoints() - 0.01f);

    struct Case {
        const char* what;
        // A function rather than a point, so the place is worked out just before the tap from the
        // dots as they stand then.
        std::function<Vec2()> at;
        int page;  // after the tap
    } const cases[] = {
        {"the third dot", [&] { return dotMiddle(3); }, 3},
        {"beside the first dot, within the band", [&] { return dotMiddle(1) + Vec2(0.f, band.size.height / 2.f - 2.f); }, 1},
        {"between dots 2 and 3, nearer 2", [&] { return (dotMiddle(2) * 0.6f) + (dotMiddle(3) * 0.4f); }, 2},
        {"the current dot", [&] { return dotMiddle(2); }, 2},
    };
    // The cases share one box and build on each other: from page 1 the taps lead to 3, 1, 2 and 2,
    // so this ends as 3, 1, 2 and the click sounds three times.
    std::vector<int> decoded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 at = c.at();
        const int clicksBefore = played("click_btn.mp3");
        const int pageBefore = box->getCurrentPage();
        tap(at);
        EXPECT_EQ(box->getCurrentPage(), c.page);
        EXPECT_EQ(played("click_btn.mp3") - clicksBefore, c.page != pageBefore ? 1 : 0);
        // Half the snap time finds the slide under way; the full snap time added below is longer
        // than what is left of it.
        advance(TikoMoveToolView::kSnapTime / 2.f);
        if (c.page != pageBefore) EXPECT_NE(container(box)->getPositionX(), (1 - c.page) * 768.f) << "it slides";
        advance(TikoMoveToolView::kSnapTime);
        EXPECT_FLOAT_EQ(container(box)->getPositionX(), (1 - c.page) * 768.f);
        if (c.page != pageBefore) decoded.push_back(c.page);
    }
    EXPECT_EQ(box->decodedPages, decoded);

    // A swipe to the left from the dots turns one page on, whichever dot it started on.
    const Vec2 from = dotMiddle(1);
    down(from);
    move(from + Vec2(-400.f, 0.f));
    up(from + Vec2(-400.f, 0.f));
    EXPECT_EQ(box->getCurrentPage(), 3);
}

}  // namespace
