// The icon list: cell sizes, the opening slide, sliding out and in, taps and
// the chosen look, scrolls that are not taps, a tap on a locked icon, and a
// rebuild that lets the old icons go. Lists sit on the test page's layouts:
// vertical along the right edge, sideways along the top.
#include "IconListPage.h"
#include "KitFixture.h"
#include "core/TikoMainLayer.h"
#include "core/TikoUiLayer.h"
#include "locks/LockView.h"
#include "locks/TikoLockManager.h"

using namespace engine;

namespace {

// Drives TikoListView in a simulated window: tests build icons, put a list on the main layer, step
// time by hand and read back positions, tints, click counts and weak pointers. The usual order is
// makeList, addChild, addIconView, onListVisible, onRunEndSlideStart. addIconView hands over the
// icons, while onRunEndSlideStart makes the cells and starts the opening slide. Showing and hiding
// move the UI node, whereas the opening slide moves the table's content offset, so the two can run
// side by side and are checked apart. Tests that tap need both at rest first, which addList sees
// to.
class ListViewTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        openWindow(768.f, 1024.f);
    }
    // A list of the given icons on the main layer, entered, shown and slid in.
    TikoListView* addList(LIST_DIRECTION direction, std::vector<TikoListIconView*> icons) {
        TikoListView* list = IconListPage::makeList(direction);
        TikoMainLayer::getInstance()->addChild(list);
        list->addIconView(&icons, direction);
        list->onListVisible(true);
        list->onRunEndSlideStart();
        // The strip's show and the table's opening slide start together and take about half a
        // second, so 0.6 s leaves both at rest before a test reads positions or taps.
        advance(0.6f);
        return list;
    }
    // The cast is unchecked, so the list must have been filled with CountingIcon objects; the
    // index is not checked either.
    static CountingIcon* icon(TikoListView* list, size_t i) { return static_cast<CountingIcon*>(list->getIcons()[i]); }
    static Node* picture(TikoListIconView* icon) { return icon->getChildByName("icon"); }
};

// Icons of a given box and no picture.
std::vector<TikoListIconView*> sizedIcons(std::initializer_list<float> widths) {
    std::vector<TikoListIconView*> icons;
    for (float w : widths) {
        CountingIcon* icon = CountingIcon::create("test", static_cast<int>(w), "");
        icon->setContentSize(Size(w, w));
        // This reference passes to the list, which gives it up on a rebuild: the rebuild test
        // finds an icon with one extra retain left at a count of 1. Releasing it in the caller as
        // well would take it from the list.
        icon->retain();
        icons.push_back(icon);
    }
    return icons;
}

// Along the strip a cell is the larger of 100 and the icon's length; across, it takes the area's
// full 180. A 60-point icon in the vertical list gives 180 x 100, a 140-point one 180 x 140.
TEST_F(ListViewTest, CellsAreAtLeast100AlongTheStripAndAsWideAsTheAreaAcross) {
    struct Case {
        LIST_DIRECTION direction;
        float icon;
        Size cell;
    };
    // The vertical area is 180 x 944, the sideways one 728 x 180.
    const Case cases[] = {
        {LIST_HORIZONTAL, 60.f, Size(100.f, 180.f)},
        {LIST_HORIZONTAL, 140.f, Size(140.f, 180.f)},
        {LIST_VERTICAL, 60.f, Size(180.f, 100.f)},
        {LIST_VERTICAL, 140.f, Size(180.f, 140.f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.icon));
        TikoListView* list = addList(c.direction, sizedIcons({c.icon}));
        const Size cell = list->getIconSize(0);
        EXPECT_FLOAT_EQ(cell.width, c.cell.width);
        EXPECT_FLOAT_EQ(cell.height, c.cell.height);
        // Index 1 is one past the single icon, and the list answers it with a zero size rather
        // than the 100-point minimum.
        const Size past = list->getIconSize(1);
        EXPECT_EQ(past.width, 0.f);
        EXPECT_EQ(past.height, 0.f);
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, IconsBuildTheirBoxAroundTheirPicture) {
    CountingIcon* top = CountingIcon::create("test", 1, "2/2/yifu_ui1.png");  // 110 x 110
    // The box is 1.28 times the picture's width: 110 gives 140.8, which puts the picture's centre
    // at x = 70.4.
    EXPECT_FLOAT_EQ(top->getContentSize().width, 110.f * 1.28f);
    EXPECT_EQ(top->getAnchorPoint(), Vec2(0.5f, 0.5f));
    ASSERT_NE(picture(top), nullptr);
    EXPECT_FLOAT_EQ(picture(top)->getPositionX(), 0.5f * top->getContentSize().width);
    EXPECT_FLOAT_EQ(picture(top)->getPositionY(), 0.5f * top->getContentSize().height);
    EXPECT_EQ(top->getFileName(), "2/2/yifu_ui1.png");

    // A pair side by side, at a quarter and three quarters.
    CountingIcon* pair = CountingIcon::create("test", 2, "");
    pair->addMoreNode(Node::create(), Node::create(), Size(200.f, 100.f));
    EXPECT_EQ(pair->getChildByName("icon1")->getPosition(), Vec2(50.f, 50.f));
    EXPECT_EQ(pair->getChildByName("icon2")->getPosition(), Vec2(150.f, 50.f));
}

TEST_F(ListViewTest, TheOpeningSlideShowsTheEndThenSlidesToTheFirstIcons) {
    for (LIST_DIRECTION direction : {LIST_VERTICAL, LIST_HORIZONTAL}) {
        SCOPED_TRACE(direction);
        std::vector<TikoListIconView*> icons = IconListPage::makeIcons(IconListPage::tops());
        TikoListView* list = IconListPage::makeList(direction);
        TikoMainLayer::getInstance()->addChild(list);
        list->addIconView(&icons, direction);
        // onListVisible is left out, so the table's slide is watched without the strip's own show.
        list->onRunEndSlideStart();
        TableView* table = list->getTable();
        ASSERT_NE(table, nullptr);
        const bool sideways = direction == LIST_HORIZONTAL;
        // The two directions run opposite ways: a sideways strip shows its last icons at the
        // minimum offset, with the container pulled fully left, while a vertical one shows them at
        // the maximum offset and its first icons at the minimum.
        const Vec2 end = sideways ? table->getMinContainerOffset() : table->getMaxContainerOffset();
        const Vec2 first = sideways ? table->getMaxContainerOffset() : table->getMinContainerOffset();
        // If the icons fitted the strip, both offsets would be the same and the checks below could
        // not tell the start of the slide from its end.
        ASSERT_NE(end, first) << "seven tops overflow either strip";
        EXPECT_EQ(table->getContentOffset(), end);
        advance(0.25f);
        const Vec2 halfway = table->getContentOffset();
        EXPECT_NE(halfway, end);
        EXPECT_NE(halfway, first);
        // With the 0.25 s above this makes 0.52 s, by which time the slide has to have ended.
        advance(0.27f);
        EXPECT_EQ(table->getContentOffset(), first);
        EXPECT_EQ(list->getListMinContentOffset(), table->getMinContainerOffset());
        list->removeFromParent();
    }
}

// A hidden vertical strip does not rest where its first show started but 768 points further right;
// a sideways strip hides where it first came from. A second show starts from the hidden place, so
// the vertical strip then crosses kStripWidth + 768 in the same 0.5 s.
TEST_F(ListViewTest, AVerticalStripHides768FurtherRightThanItFirstShowsFrom) {
    struct Case {
        LIST_DIRECTION direction;
        Vec2 shownFrom;  // where the first show starts
        Vec2 hiddenAt;   // where a hide ends
    };
    const Case cases[] = {
        {LIST_VERTICAL, Vec2(IconListPage::kStripWidth, 0.f), Vec2(IconListPage::kStripWidth + 768.f, 0.f)},
        {LIST_HORIZONTAL, Vec2(0.f, IconListPage::kStripHeight), Vec2(0.f, IconListPage::kStripHeight)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        std::vector<TikoListIconView*> icons = IconListPage::makeIcons(IconListPage::tops());
        TikoListView* list = IconListPage::makeList(c.direction);
        TikoMainLayer::getInstance()->addChild(list);
        list->addIconView(&icons, c.direction);
        Node* ui = list->getUINode();
        list->onListVisible(true);
        EXPECT_EQ(ui->getPosition(), c.shownFrom);
        advance(0.5f);
        EXPECT_EQ(ui->getPosition(), Vec2(0.f, 0.f));

        list->onListVisible(false);
        advance(0.09f);
        EXPECT_EQ(ui->getPosition(), Vec2(0.f, 0.f)) << "a hide waits 0.1 s";
        // Together with the 0.09 s this makes 0.62 s, enough for the 0.1 s wait and a slide of
        // about half a second.
        advance(0.53f);
        EXPECT_EQ(ui->getPosition(), c.hiddenAt);
        // The strip may turn invisible a step after it arrives, so one more frame runs before that
        // is checked.
        frames(1);
        EXPECT_FALSE(list->isVisible());

        // Shown again it comes straight from where it hid.
        list->onListVisible(true);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(ui->getPosition(), c.hiddenAt);
        advance(0.5f);
        EXPECT_EQ(ui->getPosition(), Vec2(0.f, 0.f));
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, AStripShownBeforeItEntersComesToRestAtItsHome) {
    // The test page builds, shows and slides its list in onRun, before it is on stage.
    IconListPage* page = IconListPage::create(LIST_VERTICAL, IconListPage::tops());
    Node* ui = page->list()->getUINode();
    // The show has already put the strip at its starting place; the slide home runs once the page
    // is on the layer and time advances.
    EXPECT_EQ(ui->getPosition(), Vec2(IconListPage::kStripWidth, 0.f));
    TikoMainLayer::getInstance()->addChild(page);
    advance(0.52f);
    EXPECT_EQ(ui->getPosition(), Vec2(0.f, 0.f));
    page->list()->onListVisible(false);
    advance(0.62f);
    EXPECT_EQ(ui->getPosition(), Vec2(IconListPage::kStripWidth + 768.f, 0.f));
}

TEST_F(ListViewTest, ATapChoosesThatIconAndClearsTheOthers) {
    TikoListView* list = addList(LIST_VERTICAL, IconListPage::makeIcons(IconListPage::tops()));
    // The order matters: the tap on icon 1 has to take the chosen tint off icon 0, which the first
    // pass left tinted.
    for (int tapped : {0, 1}) {
        SCOPED_TRACE(tapped);
        // Tapping 5 points off the centre shows that the icon is handed the touch point itself and
        // not its own middle.
        const Vec2 at = where(icon(list, tapped)) + Vec2(5.f, -5.f);
        tap(at);
        EXPECT_EQ(icon(list, tapped)->clicks, 1);
        EXPECT_EQ(icon(list, tapped)->lastPoint, at);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(picture(icon(list, i))->getColor(),
                      static_cast<int>(i) == tapped ? TikoListIconView::kChosenTint : Color3B::WHITE)
                << i;
    }
    EXPECT_EQ(icon(list, 0)->clicks, 1) << "the other tap went to the other icon";
}

TEST_F(ListViewTest, AScrollIsNotATapAndACancelledTouchChoosesNothing) {
    TikoListView* list = addList(LIST_VERTICAL, IconListPage::makeIcons(IconListPage::tops()));
    TableView* table = list->getTable();
    const Vec2 start = where(icon(list, 1));
    const Vec2 before = table->getContentOffset();
    down(start);
    // Eight steps of 5 points carry the finger 40 points up, enough for the table to take the
    // touch as a scroll.
    moveSteps(start, start + Vec2(0.f, 40.f), 8);
    up(start + Vec2(0.f, 40.f));
    EXPECT_NE(table->getContentOffset(), before) << "the strip scrolled";
    // The wait lets any leftover scroll motion die down. The icon's place is then read afresh,
    // since the strip has moved under the old point.
    advance(1.f);

    const Vec2 at = where(icon(list, 1));
    down(at);
    director()->handleTouch(TouchPhase::Cancelled, at);
    // One check covers both gestures, as neither the scroll nor the cancelled touch may add a
    // click.
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(icon(list, i)->clicks, 0) << i;
}

TEST_F(ListViewTest, ATapOnALockedIconGoesToTheRegistryInstead) {
    TikoListView* list = addList(LIST_VERTICAL, IconListPage::makeIcons(IconListPage::tops()));
    TikoLockManager::getInstance()->setRewardVideoSuccess(true);
    tap(where(icon(list, 2)));  // top 3: locked
    EXPECT_EQ(icon(list, 2)->clicks, 0);
    // The registry holds the tapped icon as the lock being opened and the loading node appears on
    // the UI layer, while the icon's click hook and the tint are passed over.
    EXPECT_EQ(TikoLockManager::getInstance()->getOpenLock(), icon(list, 2));
    EXPECT_NE(TikoUiLayer::getInstance()->getChildByName("video_loading"), nullptr);
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(picture(icon(list, i))->getColor(), Color3B::WHITE) << i;
}

TEST_F(ListViewTest, ARebuildLetsTheOldIconsAndTableGo) {
    TikoListView* list = addList(LIST_VERTICAL, IconListPage::makeIcons(IconListPage::tops()));
    // Weak pointers do not keep the icons alive, so they turn null once the icons are freed, which
    // raw pointers could not show.
    std::vector<WeakPtr<TikoListIconView>> old;
    for (TikoListIconView* i : list->getIcons()) old.push_back(i);
    WeakPtr<TableView> oldTable(list->getTable());
    // One icon the caller also keeps: the list gives up only its own reference.
    TikoListIconView* kept = list->getIcons()[0];
    kept->retain();

    std::vector<TikoListIconView*> fresh = sizedIcons({60.f, 140.f});
    list->addIconView(&fresh, LIST_HORIZONTAL);
    frames(1);  // the old table and its cells go at the end of the frame
    EXPECT_EQ(oldTable.get(), nullptr);
    // Starts at 1 because icon 0 is still held by the retain above.
    for (size_t i = 1; i < old.size(); ++i) EXPECT_EQ(old[i].get(), nullptr) << i;
    ASSERT_EQ(old[0].get(), kept);
    EXPECT_EQ(kept->getReferenceCount(), 1);
    kept->release();

    Node* area = list->getUINode()->getChildByName("quyu");
    int tables = 0;
    // A table left behind in the area would make the count 2; the cast picks tables out from
    // whatever else the area holds.
    for (Node* child : area->getChildren()) tables += dynamic_cast<TableView*>(child) != nullptr;
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(list->getIcons(), fresh);
    EXPECT_EQ(list->getDirection(), LIST_HORIZONTAL);
    EXPECT_EQ(list->getTable()->getDirection(), ScrollView::Direction::Horizontal);

    // Each icon sits in the cell made for its index, with its badge renewed.
    list->onRunEndSlideStart();
    // The cells have just been made, so an icon's parent can be checked against its place in the
    // vector.
    for (size_t i = 0; i < fresh.size(); ++i) {
        auto* cell = dynamic_cast<TableViewCell*>(fresh[i]->getParent());
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->getIdx(), static_cast<long>(i));
    }
}

TEST_F(ListViewTest, ANewCellRenewsTheIconsPadlock) {
    TikoListView* list = addList(LIST_VERTICAL, IconListPage::makeIcons(IconListPage::tops()));
    Node* badge = icon(list, 2)->getChildByName(LockView::kViewName);
    ASSERT_NE(badge, nullptr);
    // The badge node stays on the icon and its lock child is replaced, so the weak pointer watches
    // the child, while the badge is looked up once and used again after the cells are remade.
    WeakPtr<Node> oldLock(badge->getChildByName(LockView::kLockName));
    list->onRunEndSlideStart();  // every cell made again
    frames(1);
    EXPECT_EQ(oldLock.get(), nullptr);
    EXPECT_NE(badge->getChildByName(LockView::kLockName), nullptr);
}

}  // namespace
