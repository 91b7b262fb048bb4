// Scroll and table views: cell layout per index, offsets and their bounds,
// taps against drags (own listener and forwarded touches), cells made once,
// reload, the glide after a flick, and clipping to the view in window points.
#include <map>
#include <vector>

#include "WidgetFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/ui/TableView.h"

using namespace engine;

namespace {

// A data source with one size per index; it counts how often each cell is asked for.
class Cells : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Cells(std::vector<float> lengths, bool vertical = true, float across = 100.f)
        : lengths(std::move(lengths)), vertical(vertical), across(across) {}

    long numberOfCellsInTableView(TableView*) override { return static_cast<long>(lengths.size()); }
    Size tableCellSizeForIndex(TableView*, long idx) override {
        const float l = lengths[static_cast<size_t>(idx)];
        return vertical ? Size(across, l) : Size(l, across);
    }
    TableViewCell* tableCellAtIndex(TableView* table, long idx) override {
        ++asked[idx];
        EXPECT_EQ(table->cellAtIndex(idx), nullptr) << "asked again for a kept cell " << idx;
        TableViewCell* cell = TableViewCell::create();
        cell->setContentSize(tableCellSizeForIndex(table, idx));
        return cell;
    }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(ScrollView*) override { ++scrolled; }

    std::vector<float> lengths;
    bool vertical;
    float across;
    std::map<long, int> asked;
    std::vector<long> touched;
    int scrolled = 0;
};

// Draws one flat quad over its content box, so a test can see where drawing lands.
class Box : public Node {
public:
    static Box* create(const Size& size) {
        Box* b = finishCreate(new Box());
        b->setContentSize(size);
        return b;
    }
    void draw(RenderQueue& q, const AffineTransform& world, uint8_t, const Color3B&) override {
        Vertex v[4];
        const Size s = getContentSize();
        v[0].position = world.apply(Vec2(0, 0));
        v[1].position = world.apply(Vec2(s.width, 0));
        v[2].position = world.apply(Vec2(0, s.height));
        v[3].position = world.apply(Vec2(s.width, s.height));
        q.addQuad(nullptr, BlendMode::Alpha, v);
    }
};

class TableTest : public WidgetFixture {
protected:
    // A table whose view (100 x 200) stands at (50, 50) on the scene.
    TableView* table(Cells& cells, ScrollView::Direction dir = ScrollView::Direction::Vertical) {
        TableView* t = TableView::create(&cells, Size(100, 200));
        t->setDirection(dir);
        t->setTableDelegate(&cells);
        t->setPosition(Vec2(50, 50));
        scene->addChild(t);  // entering the stage reloads it
        return t;
    }
    void touch(TouchPhase phase, float x, float y) { director()->handleTouch(phase, Vec2(x, y)); }
};

TEST_F(TableTest, VerticalCellsFillTopDownWithTheirOwnSizes) {
    Cells cells({50, 80, 100, 30, 60});  // 320 tall in a 200 tall view
    TableView* t = table(cells);
    EXPECT_EQ(t->getScrollContentSize(), Size(100, 320));
    const float expectedY[] = {270, 190, 90, 60, 0};  // index 0 at the top
    for (long i = 0; i < 5; ++i) EXPECT_EQ(t->offsetFromIndex(i), Vec2(0, expectedY[i])) << i;
    EXPECT_EQ(t->getMinContainerOffset(), Vec2(0, -120));
    EXPECT_EQ(t->getMaxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -120));  // the first reload shows the top
    // Only what is in view was asked for: indices 0..2 cover the visible 120..320.
    EXPECT_EQ(cells.asked.size(), 3u);
    for (long i = 0; i < 3; ++i) {
        ASSERT_NE(t->cellAtIndex(i), nullptr);
        EXPECT_EQ(t->cellAtIndex(i)->getPosition(), Vec2(0, expectedY[i]));
        EXPECT_EQ(t->cellAtIndex(i)->getIdx(), i);
    }
    EXPECT_EQ(t->cellAtIndex(3), nullptr);
    EXPECT_EQ(t->cellAtIndex(99), nullptr);
}

TEST_F(TableTest, HorizontalCellsRunLeftToRight) {
    Cells cells({100, 140, 100}, false, 200);
    TableView* t = table(cells, ScrollView::Direction::Horizontal);
    EXPECT_EQ(t->getScrollContentSize(), Size(340, 200));
    EXPECT_EQ(t->offsetFromIndex(1), Vec2(100, 0));
    EXPECT_EQ(t->offsetFromIndex(2), Vec2(240, 0));
    EXPECT_EQ(t->getMinContainerOffset(), Vec2(-240, 0));
    EXPECT_EQ(t->getMaxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(cells.asked.size(), 1u);  // only the first 100 of 340 are in view
}

TEST_F(TableTest, OffsetsAreClampedAndShortContentSitsAtTheTop) {
    Cells cells({50, 80, 100, 30, 60});
    TableView* t = table(cells);
    t->setContentOffset(Vec2(30, -1000));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -120));
    t->setContentOffset(Vec2(0, 1000));
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_EQ(cells.asked.size(), 5u);  // the bottom came into view

    Cells few({40, 60});
    TableView* shortTable = table(few);
    EXPECT_EQ(shortTable->getMinContainerOffset(), Vec2(0, 100));
    EXPECT_EQ(shortTable->getMaxContainerOffset(), Vec2(0, 100));
    EXPECT_EQ(shortTable->getContentOffset(), Vec2(0, 100));
}

TEST_F(TableTest, AnimatedOffsetGlidesAndLandsExactly) {
    Cells cells({50, 80, 100, 30, 60});
    TableView* t = table(cells);
    t->setContentOffset(t->getMaxContainerOffset(), 0.5f);
    director()->stepFrame(0.25f);
    EXPECT_NEAR(t->getContentOffset().y, -60.f, 1e-3);
    director()->stepFrame(0.25f);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    EXPECT_GT(cells.scrolled, 0);
}

TEST_F(TableTest, TapReportsTheCellOnLiftOff) {
    Cells cells({50, 80, 100, 30, 60});
    table(cells);
    // Window y 250..300 is index 0 (the top 50 of the view at 50..250 + offset).
    touch(TouchPhase::Began, 100, 230);
    EXPECT_TRUE(cells.touched.empty());
    touch(TouchPhase::Moved, 104, 233);  // a wobble below the scroll threshold
    touch(TouchPhase::Ended, 104, 233);
    ASSERT_EQ(cells.touched.size(), 1u);
    EXPECT_EQ(cells.touched[0], 0);
    touch(TouchPhase::Began, 100, 150);  // index 1: 190..270 in the container is window 120..200
    touch(TouchPhase::Ended, 100, 150);
    ASSERT_EQ(cells.touched.size(), 2u);
    EXPECT_EQ(cells.touched[1], 1);
}

TEST_F(TableTest, DragScrollsAndIsNoTap) {
    Cells cells({50, 80, 100, 30, 60});
    TableView* t = table(cells);
    touch(TouchPhase::Began, 100, 150);
    touch(TouchPhase::Moved, 100, 165);  // past the threshold: the drag starts here
    touch(TouchPhase::Moved, 100, 185);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -100));
    EXPECT_TRUE(t->isDragging());
    director()->advance(0.5f);  // the finger rests, so no glide
    touch(TouchPhase::Ended, 100, 185);
    EXPECT_TRUE(cells.touched.empty());
    EXPECT_FALSE(t->isDecelerating());
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -100));
    // A vertical table ignores sideways drags.
    touch(TouchPhase::Began, 100, 150);
    touch(TouchPhase::Moved, 140, 150);
    touch(TouchPhase::Moved, 60, 150);
    touch(TouchPhase::Ended, 60, 150);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -100));
    EXPECT_EQ(cells.touched.size(), 1u);  // never scrolled: still a tap
}

TEST_F(TableTest, FlickGlidesOnThenComesToRestInsideTheBounds) {
    Cells cells(std::vector<float>(40, 50.f));  // 2000 tall
    TableView* t = table(cells);
    touch(TouchPhase::Began, 100, 60);
    touch(TouchPhase::Moved, 100, 75);
    for (int i = 0; i < 3; ++i) {
        director()->stepFrame();
        touch(TouchPhase::Moved, 100, 75 + 20 * (i + 1));
    }
    touch(TouchPhase::Ended, 100, 135);
    const float released = t->getContentOffset().y;
    EXPECT_TRUE(t->isDecelerating());
    director()->stepFrame();
    EXPECT_GT(t->getContentOffset().y, released);
    director()->advance(3.f);
    EXPECT_FALSE(t->isDecelerating());
    const Vec2 rest = t->getContentOffset();
    EXPECT_GE(rest.y, t->getMinContainerOffset().y);
    EXPECT_LE(rest.y, t->getMaxContainerOffset().y);
    // A touch stops a glide at once.
    touch(TouchPhase::Began, 100, 60);
    touch(TouchPhase::Moved, 100, 90);
    for (int i = 0; i < 3; ++i) {
        director()->stepFrame();
        touch(TouchPhase::Moved, 100, 90 + 30 * (i + 1));
    }
    touch(TouchPhase::Ended, 100, 180);
    ASSERT_TRUE(t->isDecelerating());
    touch(TouchPhase::Began, 100, 60);
    EXPECT_FALSE(t->isDecelerating());
    const Vec2 held = t->getContentOffset();
    director()->advance(0.5f);
    EXPECT_EQ(t->getContentOffset(), held);
    touch(TouchPhase::Ended, 100, 60);
}

TEST_F(TableTest, CellsAreMadeOncePerIndexUntilReload) {
    Cells cells({50, 80, 100, 30, 60});
    TableView* t = table(cells);
    TableViewCell* first = t->cellAtIndex(0);
    for (int round = 0; round < 3; ++round) {
        t->setContentOffset(t->getMaxContainerOffset());
        t->setContentOffset(t->getMinContainerOffset());
    }
    for (const auto& entry : cells.asked) EXPECT_EQ(entry.second, 1) << entry.first;
    EXPECT_EQ(t->cellAtIndex(0), first);  // kept, not recycled

    // Something the game moves from an old cell into a new one keeps running.
    Node* icon = Node::create();
    first->addChild(icon);
    icon->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    cells.lengths = {60, 60};
    t->reloadData();
    EXPECT_EQ(icon->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(t->getNumberOfCells(), 2);
    EXPECT_EQ(t->getScrollContentSize(), Size(100, 120));
    EXPECT_EQ(cells.asked[0], 2);
    EXPECT_EQ(cells.asked[1], 2);
    EXPECT_NE(t->cellAtIndex(0), first);
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 2u);  // the old cells are gone
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 80));          // kept inside the new bounds
}

TEST_F(TableTest, OnlyCellsInsideTheVisibleStretchAreAsked) {
    // Starts 0, 50, 50, 100, 100, 100, 160, 200 in a row 100 wide: empty cells
    // sit on the view's edges, where touching counts only on the near side.
    Cells cells({50, 0, 50, 0, 0, 60, 40, 0}, false);
    TableView* t = table(cells, ScrollView::Direction::Horizontal);
    const struct {
        float offsetX;
        std::vector<long> asked;
    } cases[] = {
        {0.f, {0, 1, 2}},
        {-50.f, {1, 2, 3, 4, 5}},
        {-75.f, {2, 3, 4, 5, 6}},
        {-100.f, {3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        t->setContentOffset(Vec2(c.offsetX, 0));
        cells.asked.clear();
        t->reloadData();  // asks again for what is in view at this offset
        std::vector<long> asked;
        for (const auto& entry : cells.asked) asked.push_back(entry.first);
        EXPECT_EQ(asked, c.asked) << "offset " << c.offsetX;
    }
}

TEST_F(TableTest, ForwardedTouchesWorkWithoutTheTablesOwnListener) {
    Cells cells({50, 80, 100, 30, 60});
    TableView* t = table(cells);
    t->setTouchEnabled(false);
    // An owner that claims every touch first and hands it to the table.
    auto* owner = EventListenerTouchOneByOne::create();
    owner->setSwallowTouches(true);
    owner->onTouchBegan = [t](Touch* touch, Event* e) { return t->onTouchBegan(touch, e); };
    owner->onTouchMoved = [t](Touch* touch, Event* e) { t->onTouchMoved(touch, e); };
    owner->onTouchEnded = [t](Touch* touch, Event* e) { t->onTouchEnded(touch, e); };
    director()->getEventDispatcher().addEventListenerWithFixedPriority(owner, -1);

    touch(TouchPhase::Began, 100, 230);
    touch(TouchPhase::Ended, 100, 230);
    EXPECT_EQ(cells.touched, std::vector<long>{0});

    touch(TouchPhase::Began, 10, 10);  // outside the view: declined
    touch(TouchPhase::Ended, 10, 10);
    EXPECT_EQ(cells.touched.size(), 1u);
}

TEST_F(TableTest, HiddenTableTakesNoTouch) {
    Cells cells({50, 80});
    TableView* t = table(cells);
    t->setVisible(false);
    touch(TouchPhase::Began, 100, 230);
    touch(TouchPhase::Ended, 100, 230);
    EXPECT_TRUE(cells.touched.empty());
}

class ScrollClipTest : public WidgetFixture {};

TEST_F(ScrollClipTest, ClipRectIsTheViewInWindowPointsAroundTheContent) {
    Node* holder = Node::create();
    holder->setPosition(Vec2(10, 20));
    holder->setScale(2.f);
    scene->addChild(holder);
    ScrollView* view = ScrollView::create(Size(100, 50));
    view->setPosition(Vec2(30, 40));
    holder->addChild(view);
    view->setContentSize(Size(300, 50));
    view->addChild(Box::create(Size(300, 50)));  // goes into the container
    scene->addChild(Box::create(Size(5, 5)));  // drawn after the view, outside its clip

    RecordingQueue q = drawScene();
    ASSERT_EQ(q.calls.size(), 4u);
    EXPECT_EQ(q.calls[0].kind, RecordingQueue::Call::PushClip);
    EXPECT_EQ(q.calls[0].clip, Rect(70, 100, 200, 100));  // (10 + 2 * 30, 20 + 2 * 40), scaled by 2
    EXPECT_EQ(q.calls[1].kind, RecordingQueue::Call::Triangles);
    EXPECT_EQ(q.calls[2].kind, RecordingQueue::Call::PopClip);
    EXPECT_EQ(q.calls[3].kind, RecordingQueue::Call::Triangles);
    EXPECT_EQ(view->getViewRectInWorld(), Rect(70, 100, 200, 100));
    EXPECT_EQ(view->getChildrenCount(), 1u);  // only the container
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 1u);

    view->setContentOffset(Vec2(-50, 0));
    q = drawScene();
    EXPECT_EQ(q.calls[1].vertices[0].position, Vec2(-30, 100));  // the content moved, the clip did not
    EXPECT_EQ(q.calls[0].clip, Rect(70, 100, 200, 100));

    view->setClippingToBounds(false);
    q = drawScene();
    EXPECT_EQ(q.calls.size(), 2u);
    view->setVisible(false);
    q = drawScene();
    EXPECT_EQ(q.calls.size(), 1u);
}

TEST_F(ScrollClipTest, SettingTheContentSizeSizesTheContainerNotTheView) {
    ScrollView* view = ScrollView::create(Size(100, 50));
    view->setContentSize(Size(400, 30));
    EXPECT_EQ(view->getScrollContentSize(), Size(400, 30));
    EXPECT_EQ(view->getContentSize(), Size(100, 50));
    EXPECT_EQ(view->getViewSize(), Size(100, 50));
    EXPECT_EQ(view->getMinContainerOffset(), Vec2(-300, 20));
}

}  // namespace
