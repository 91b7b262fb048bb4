// The lock registry: which icons and nodes are locked, their padlocks, and
// opening one through the host's rewarded-video callbacks, on a test page of
// seven tops ("icon_makeup_yifu" 1 to 7; 3 to 7 locked).
#include <memory>

#include "LockFixture.h"
#include "bridge/HostBridge.h"
#include "play/TestHost.h"
#include "core/TikoEffectLayer.h"
#include "locks/LockView.h"
#include "stages/wash/MaskView.h"

using namespace engine;

namespace {

// Gives null for a null node as well as for one without a padlock, so a null result alone does not
// tell the two apart. Only direct children are looked at.
Node* badgeOf(Node* node) { return node ? node->getChildByName(LockView::kViewName) : nullptr; }
int stars() {
    int n = 0;
    // Each comparison adds 1 or 0. The count is of stars on the effect layer at this moment, not
    // of stars ever shown.
    for (Node* child : TikoEffectLayer::getInstance()->getChildren()) n += child->getName() == "xiaoxing.plist";
    return n;
}

// A node named and tagged as a tool or a level's target style is.
Node* namedNode(const std::string& name, int tag) {
    // The name and the tag are what the registry compares with its records. The fixed 100 x 80
    // size gives the padlock test round figures to check positions against.
    Node* node = Node::create();
    node->setName(name);
    node->setTag(tag);
    node->setContentSize(Size(100.f, 80.f));
    return node;
}

// The tests play the host's part: a tap makes the game ask for a video, the host counts the call,
// and the report comes when a test hands it in through deliver().
class LockTest : public LockFixture {
protected:
    void SetUp() override {
        LockFixture::SetUp();
        // Created only once the page is up, so the calls this host counts come from the test
        // itself.
        host = std::make_unique<TestHost>(TestHost::Settings{});
        HostBridge::getInstance()->setHost(host.get());
    }
    void TearDown() override {
        // The game goes down while the host is still attached. The bridge holds a bare pointer, so
        // it is cleared before the host is destroyed.
        GameFixture::TearDown();
        HostBridge::getInstance()->setHost(nullptr);
        host.reset();
    }
    void deliver(HostCallback callback) {
        HostBridge::deliver(callback);
        // One frame lets the effects of the callback show. It also counts towards later waits: the
        // time since a report is what the test advances plus about 1/60 s.
        frames(1);
    }
    // A video ready, then a tap on the top's cell.
    void tapWithVideo(int num) {
        // The order matters: a tap with no video ready only wobbles the padlock and asks the host
        // for nothing.
        deliver(HostCallback::RewardVideoSuccess);
        tap(where(top(num)));
    }

    std::unique_ptr<TestHost> host;
};

TEST_F(LockTest, TheTableLocksExactlyItsNamesAndNumbers) {
    struct Case {
        const char* name;
        int number;
        bool locked;
    };
    // The cases stand on both sides of each range's edges: "icon_makeup_yifu" is locked from 3 to
    // 7, so 2 and 8 are free. With the "neigou_" prefix the same number gives the opposite answer,
    // 7 free and 8 locked, so a match on part of a name would fail here.
    const Case cases[] = {
        {"icon_makeup_yifu", 2, false},           {"icon_makeup_yifu", 3, true},
        {"icon_makeup_yifu", 7, true},            {"icon_makeup_yifu", 8, false},
        {"neigou_icon_makeup_yifu", 7, false},    {"neigou_icon_makeup_yifu", 8, true},
        {"neigou_icon_makeup_yanse", 12, true},   {"neigou_icon_makeup_yanse", 13, false},
        {"icon_makeup_xianglian", 5, true},       {"icon_makeup_fendihe", 2, true},
        {"icon_makeup_fendihe", 3, false},        {"neigou_icon_makeup_fendihe", 3, true},
        {"neigou_icon_makeup_fendihe", 2, false}, {"yangshi", 8, false},
        {"yangshi", 9, true},                     {"yangshi", 10, true},
        {"yangshi", 11, true},                    {"yangshi", 12, true},
        {"yangshi", 13, false},                   {"niezi", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.number));
        // The icon is never put on a page: its name and number alone decide. For a node the tag
        // takes the place of the number.
        CountingIcon* icon = CountingIcon::create(c.name, c.number, "");
        EXPECT_EQ(locks()->getIconIsLock(icon), c.locked) << "as an icon";
        EXPECT_EQ(locks()->getNodeIsLock(namedNode(c.name, c.number)), c.locked) << "as a node";
    }
    EXPECT_FALSE(locks()->getIconIsLock(nullptr));
    EXPECT_FALSE(locks()->getNodeIsLock(nullptr));

    // 56 records, in the table's order: each run of numbers takes every name of its group in turn.
    const std::vector<LOCK_TYPE>& all = locks()->getLocks();
    // An assertion that stops the test, because the spots below index up to 55 and would read past
    // the end of a shorter list.
    ASSERT_EQ(all.size(), 56u);
    // The spots follow from the runs: five names for each of the numbers 3 to 7 fill 25 records
    // from 6, so number 4 starts at 6 + 5 = 11 and the next group at 6 + 25 = 31. Its numbers 8 to
    // 12 fill another 25 and end at 55.
    const std::pair<size_t, LOCK_TYPE> spots[] = {
        {0, {"icon_makeup_fendihe", 2}},  {1, {"neigou_icon_makeup_fendihe", 3}}, {2, {"yangshi", 9}},
        {5, {"yangshi", 12}},             {6, {"icon_makeup_yifu", 3}},            {10, {"icon_makeup_yanse", 3}},
        {11, {"icon_makeup_yifu", 4}},    {31, {"neigou_icon_makeup_yifu", 8}},    {55, {"neigou_icon_makeup_yanse", 12}},
    };
    for (const auto& [at, lock] : spots) {
        EXPECT_EQ(all[at].name, lock.name) << at;
        EXPECT_EQ(all[at].number, lock.number) << at;
    }
}

TEST_F(LockTest, PadlocksSitOnLockedThingsOnly) {
    // Icons: at (0.5, 0.4) of the icon's box; the free ones wear none.
    for (int num = 1; num <= 7; ++num) {
        SCOPED_TRACE(num);
        Node* badge = badgeOf(top(num));
        ASSERT_EQ(badge != nullptr, num >= 3);
        if (!badge) continue;
        const Size box = top(num)->getContentSize();
        EXPECT_FLOAT_EQ(badge->getPositionX(), 0.5f * box.width);
        EXPECT_FLOAT_EQ(badge->getPositionY(), 0.4f * box.height);
        ASSERT_NE(badge->getChildByName(LockView::kLockName), nullptr);
    }
    // Asked twice, one badge: the unlock takes off only one.
    locks()->addIconLock(top(3));
    // Counted by hand, since a lookup by name gives back one child and would hide a second
    // padlock.
    int badges = 0;
    for (Node* child : top(3)->getChildren()) badges += child->getName() == LockView::kViewName;
    EXPECT_EQ(badges, 1);

    // Nodes: at (0.5, 0.2); a node free by tag stays bare.
    Node* level9 = namedNode("yangshi", 9);
    Node* level8 = namedNode("yangshi", 8);
    locks()->addNodeLock(level9);
    locks()->addNodeLock(level8);
    ASSERT_NE(badgeOf(level9), nullptr);
    // From the 100 x 80 box: 0.5 x 100 = 50 across and 0.2 x 80 = 16 up.
    EXPECT_FLOAT_EQ(badgeOf(level9)->getPositionX(), 50.f);
    EXPECT_FLOAT_EQ(badgeOf(level9)->getPositionY(), 16.f);
    EXPECT_EQ(badgeOf(level8), nullptr);

    // Removing a node lock that is not in the table keeps the node's children.
    level8->addChild(LockView::create(), 0, LockView::kViewName);
    // The padlock on this free node was added by hand. It must survive, because the removal finds
    // no record for ("yangshi", 8).
    locks()->removeNodeLock(level8);
    EXPECT_NE(badgeOf(level8), nullptr);
    EXPECT_EQ(locks()->getLocks().size(), 56u);
}

TEST_F(LockTest, NoWashToolWearsAPadlock) {
    Node* wash = MaskView::create();
    ASSERT_NE(wash, nullptr);
    TikoMainLayer::getInstance()->addChild(wash);
    frames(1);
    // A walk over the whole tree with a list in place of recursion. The root is checked too, and
    // it has a parent to name in a failure message because it was added to the main layer first.
    std::vector<Node*> walk{wash};
    int tools = 0;
    while (!walk.empty()) {
        Node* node = walk.back();
        walk.pop_back();
        EXPECT_NE(node->getName(), LockView::kViewName) << "under " << node->getParent()->getName();
        // Adds 1 for a node whose name and tag match a lock record, even if no padlock was put on
        // it.
        tools += locks()->getNodeIsLock(node);
        for (Node* child : node->getChildren()) walk.push_back(child);
    }
    EXPECT_EQ(tools, 0);
}

TEST_F(LockTest, ACompletedVideoOpensOnlyTheTappedLock) {
    tapWithVideo(3);
    ASSERT_NE(overlay(), nullptr);
    // The tap leaves the icon here as the pending lock, and the completion report opens whatever
    // is pending.
    EXPECT_EQ(locks()->getOpenLock(), top(3));
    EXPECT_EQ(host->countCalls("showRewardVideo"), 1u);
    EXPECT_FALSE(locks()->getRewardVideoSuccess()) << "the request spends the ready video";
    EXPECT_EQ(top(3)->clicks, 0);

    deliver(HostCallback::RewardVideoCloseComplete);
    EXPECT_EQ(overlay(), nullptr);
    // With the frame run by deliver() this is about 0.167 s after the report, still short of 0.2
    // s. The 0.07 s below brings it to about 0.237 s, just past it.
    advance(0.15f);
    EXPECT_TRUE(locked(3)) << "the padlock opens 0.2 s after the video";
    EXPECT_NE(badgeOf(top(3)), nullptr);
    advance(0.07f);
    EXPECT_FALSE(locked(3));
    EXPECT_EQ(badgeOf(top(3)), nullptr);
    EXPECT_EQ(stars(), 1);
    EXPECT_EQ(played("lingling.mp3"), 1);
    EXPECT_EQ(locks()->getOpenLock(), nullptr);

    // Only that name and number: the same number elsewhere and the next top stay locked.
    EXPECT_EQ(locks()->getLocks().size(), 55u);
    EXPECT_TRUE(locked(4));
    EXPECT_TRUE(locks()->getIconIsLock(CountingIcon::create("icon_makeup_toushi", 3, "")));
    EXPECT_EQ(top(3)->clicks, 0) << "an opened item is not chosen by itself";

    // The next tap chooses it like any free item.
    tap(where(top(3)));
    EXPECT_EQ(top(3)->clicks, 1);

    // A restart closes every lock again.
    restart();
    EXPECT_EQ(locks()->getLocks().size(), 56u);
    // Asked with a fresh icon, because the fixture's page pointer still refers to the page built
    // before the restart.
    EXPECT_TRUE(locks()->getIconIsLock(CountingIcon::create("icon_makeup_yifu", 3, "")));
}

TEST_F(LockTest, AnInterstitialWatchedToTheEndOpensAPendingLock) {
    tapWithVideo(5);
    // The lock was made pending by a tap that asked for a rewarded video, yet the end of the other
    // kind of video opens it as well.
    deliver(HostCallback::InterstitialCloseComplete);
    advance(0.25f);
    EXPECT_FALSE(locked(5));
}

TEST_F(LockTest, ACompletionWithNothingUnderWayOnlyTakesTheOverlayAway) {
    for (bool withOverlay : {false, true}) {
        SCOPED_TRACE(withOverlay);
        // No tap has put an overlay up in this test, so the second round adds one itself. In both
        // rounds there is no pending lock.
        if (withOverlay) TikoUiLayer::getInstance()->addChild(VideoLoadingView::create());
        locks()->onRewardVideoClose(true);
        // Longer than the 0.2 s opening delay, so an opening that was wrongly scheduled would show
        // in the checks below.
        advance(0.3f);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(locks()->getLocks().size(), 56u);
        EXPECT_EQ(stars(), 0);
    }
}

TEST_F(LockTest, ClosedEarlyThenCompletedOnTheSamePageOpensTheFirstLockTapped) {
    tapWithVideo(4);
    deliver(HostCallback::RewardVideoClose);
    EXPECT_EQ(overlay(), nullptr);
    advance(0.3f);
    EXPECT_TRUE(locked(4)) << "closed early opens nothing";
    // An early close keeps the lock pending, which is why the completion below opens it without
    // another tap.
    EXPECT_EQ(locks()->getOpenLock(), top(4));

    deliver(HostCallback::RewardVideoCloseComplete);
    advance(0.25f);
    EXPECT_FALSE(locked(4));
    EXPECT_EQ(locks()->getLocks().size(), 55u);
}

TEST_F(LockTest, ACompletionAfterAPageChangeOpensNothing) {
    tapWithVideo(6);
    // The change of page drops the pending lock before the report arrives. The checks below use
    // the record count and the stars, since the tapped icon belongs to the page that was left.
    TikoScreenManager::getInstance()->changeScene(SCENE_MAKEHAIR, false);
    EXPECT_EQ(locks()->getOpenLock(), nullptr);
    deliver(HostCallback::RewardVideoCloseComplete);
    advance(0.3f);
    EXPECT_EQ(locks()->getLocks().size(), 56u);
    EXPECT_EQ(stars(), 0);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(LockTest, TheOverlayDimsTheGameAndTurnsItsSpinnerOnceEveryTwoSeconds) {
    tapWithVideo(3);
    Node* view = overlay();
    ASSERT_NE(view, nullptr);
    Node* gray = view->getChildByName("grayLayer");
    ASSERT_NE(gray, nullptr);
    EXPECT_FLOAT_EQ(gray->getBoundingBox().size.width, 768.f);
    // Found by its place as the last child. The assertion below catches an overlay that holds
    // nothing but the gray layer.
    Node* spinner = view->getChildren().back();
    ASSERT_NE(spinner, gray);
    EXPECT_EQ(spinner->getPosition(), Vec2(384.f, 512.f));
    const double start = director()->getTotalTime();
    struct Turn {
        float at;
        float degrees;
    };
    // One turn in 2 s is 180 degrees a second: 90 at 0.5 s, 270 at 1.5 s, and 450 at 2.5 s, which
    // must read as 90 because the angle starts over with each turn.
    for (const Turn& t : {Turn{0.5f, 90.f}, Turn{1.5f, 270.f}, Turn{2.5f, 90.f}}) {
        // Each wait is measured from the common start, so rounding to whole frames does not add up
        // from one reading to the next.
        advance(static_cast<float>(start + t.at - director()->getTotalTime()));
        EXPECT_NEAR(spinner->getRotation(), t.degrees, 7.f) << t.at;  // within a frame's turn
    }
}

TEST_F(LockTest, APadlockTakesNoTouch) {
    // Counted before the level is added, so neither the node nor its padlock may register a
    // listener.
    const size_t before = director()->getEventDispatcher().getListenerCount();
    Node* level = namedNode("yangshi", 10);
    TikoMainLayer::getInstance()->addChild(level);
    locks()->addNodeLock(level);
    ASSERT_NE(badgeOf(level), nullptr);
    EXPECT_EQ(director()->getEventDispatcher().getListenerCount(), before);
}

TEST_F(LockTest, WithoutAReadyVideoTheTapOnlyWobblesThePadlock) {
    // Kept from before the taps, so the rotation is read from the same padlock throughout.
    Node* badge = badgeOf(top(3));
    tap(where(top(3)));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(host->countCalls("showRewardVideo"), 0u);
    EXPECT_EQ(locks()->getOpenLock(), nullptr);
    EXPECT_EQ(top(3)->clicks, 0);
    advance(0.1f);
    EXPECT_NE(badge->getRotation(), 0.f) << "the padlock wobbles";
    tap(where(top(3)));  // a tap during the wobble does not start another
    advance(0.3f);
    // The padlock must come to rest exactly upright, which a second wobble laid over the first
    // could spoil.
    EXPECT_FLOAT_EQ(badge->getRotation(), 0.f);
    EXPECT_TRUE(locked(3));
}

TEST_F(LockTest, TheOverlaySwallowsTouchesUntilAGuardFreesTheChild) {
    struct Guard {
        const char* what;
        std::function<void()> free;
    };
    const Guard guards[] = {
        {"the back key", [] { back(); }},
        {"120 s without a report",
         [] {
             // 119.9 s and then 0.2 s put the checks on either side of 120 s. The tap made since
             // the overlay opened counts too, so it has to fit into the 0.1 s left over.
             advance(119.9f);
             // A failure here leaves only this lambda, and the test goes on with the checks after
             // it.
             ASSERT_NE(overlay(), nullptr) << "still waiting just before the time-out";
             advance(0.2f);
         }},
    };
    for (const Guard& guard : guards) {
        SCOPED_TRACE(guard.what);
        // Read anew in each round, because the round before ended with a click on this top.
        const int clicksBefore = top(1)->clicks;
        // Each round needs a new ready video, since the request in the round before spent the last
        // one.
        tapWithVideo(7);
        ASSERT_NE(overlay(), nullptr);
        tap(where(top(1)));
        EXPECT_EQ(top(1)->clicks, clicksBefore) << "the overlay takes every touch";

        guard.free();
        frames(1);
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_EQ(scene->getChildByName("tuichu_view"), nullptr) << "the back key only closed the overlay";
        EXPECT_TRUE(locked(7)) << "closed as a video closed early";
        tap(where(top(1)));
        EXPECT_EQ(top(1)->clicks, clicksBefore + 1) << "the child plays on";
    }
    // A report that comes at last still opens the lock that was tapped.
    deliver(HostCallback::RewardVideoCloseComplete);
    // Neither guard dropped the pending lock, so top 7 opens now, after the usual 0.2 s.
    advance(0.25f);
    EXPECT_FALSE(locked(7));
}

}  // namespace
