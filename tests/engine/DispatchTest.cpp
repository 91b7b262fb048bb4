// Touch dispatch: order, swallowing, routing to claimers only, skipped
// listeners, and listeners or nodes that go away in the middle of a touch.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/events/EventListener.h"
#include "engine/events/ListenerSlot.h"
#include "engine/events/Touch.h"

using namespace engine;

namespace {

// Each test registers listeners that write to one shared list, sends touches through the director
// and compares the list with the calls it expects.
class Dispatch : public EngineFixture {
protected:
    // A listener that records "name:phase" and claims as told.
    EventListenerTouchOneByOne* listen(const std::string& name, bool claims, bool swallows) {
        auto* l = EventListenerTouchOneByOne::create();
        // Swallowing takes effect only together with a claim; the third case of
        // ClaimingAndSwallowing shows a listener that swallows but doesn't claim, and the walk
        // goes on past it.
        l->setSwallowTouches(swallows);
        // The name and the claim are captured by value because the callback runs long after listen
        // has returned. A test that needs other behaviour replaces single callbacks afterwards,
        // and must then record the call itself.
        l->onTouchBegan = [this, name, claims](Touch*, Event*) {
            calls.push_back(name + ":began");
            return claims;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { calls.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { calls.push_back(name + ":ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { calls.push_back(name + ":cancelled"); };
        return l;
    }
    Node* child(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    EventDispatcher& events() { return director()->getEventDispatcher(); }
    // One complete touch without a frame in between, so nodes removed by a handler are not yet
    // destroyed when the next phase arrives.
    void tap() {
        director()->handleTouch(TouchPhase::Began, Vec2(10, 10));
        director()->handleTouch(TouchPhase::Moved, Vec2(12, 10));
        director()->handleTouch(TouchPhase::Ended, Vec2(12, 10));
    }

    // Shared by the listeners of a test, so the order of the entries is the order in which the
    // dispatcher called them.
    std::vector<std::string> calls;
};

// No listener claims or swallows, so the walk reaches all six. Fixed priorities below zero come
// first, -4 before -1; then the nodes from the topmost down, z 5 before z 0 and a child before the
// parent it is drawn over; then priority +1. Registration is shuffled on purpose, so that its
// order can't produce the expected list.
TEST_F(Dispatch, OrderIsNegativeFixedThenTopmostNodeThenPositiveFixed) {
    Node* low = child(scene, 0);
    Node* high = child(scene, 5);
    Node* lowChild = child(low, 0);
    events().addEventListenerWithFixedPriority(listen("fixed+1", false, false), 1);
    events().addEventListenerWithSceneGraphPriority(listen("low", false, false), low);
    events().addEventListenerWithSceneGraphPriority(listen("high", false, false), high);
    events().addEventListenerWithSceneGraphPriority(listen("lowChild", false, false), lowChild);
    events().addEventListenerWithFixedPriority(listen("fixed-1", false, false), -1);
    events().addEventListenerWithFixedPriority(listen("fixed-4", false, false), -4);
    director()->handleTouch(TouchPhase::Began, Vec2(1, 1));
    const std::vector<std::string> expected = {"fixed-4:began", "fixed-1:began", "high:began",
                                               "lowChild:began", "low:began", "fixed+1:began"};
    EXPECT_EQ(calls, expected);
}

TEST_F(Dispatch, NegativeZChildIsDrawnAndServedBelowItsParent) {
    Node* parent = child(scene);
    Node* under = child(parent, -1);
    // The listener of the lower node is registered first, so a dispatcher that merely kept the
    // order of registration would fail here.
    events().addEventListenerWithSceneGraphPriority(listen("under", false, false), under);
    events().addEventListenerWithSceneGraphPriority(listen("parent", false, false), parent);
    director()->handleTouch(TouchPhase::Began, Vec2(1, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"parent:began", "under:began"}));
}

TEST_F(Dispatch, ClaimingAndSwallowing) {
    // Only the top listener varies. The bottom one claims and swallows in each case, and being
    // last in the walk it has nobody left to shut out.
    struct Case {
        const char* name;
        bool topClaims, topSwallows;
        std::vector<std::string> expected;
    };
    // In the second case both claim, so each phase goes to both, top first. In the third the top
    // declines: it sees Began alone, its swallowing flag has no effect, and the later phases go to
    // the bottom listener only.
    const std::vector<Case> cases = {
        {"swallowing claim ends the walk", true, true, {"top:began", "top:moved", "top:ended"}},
        {"claim without swallowing lets the walk go on",
         true,
         false,
         {"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}},
        {"no claim: only claimers get moves", false, true, {"top:began", "bottom:began", "bottom:moved", "bottom:ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is fresh for each test but not for each case, so the record has to be
        // emptied by hand.
        calls.clear();
        Node* bottom = child(scene, 0);
        Node* top = child(scene, 1);
        events().addEventListenerWithSceneGraphPriority(listen("bottom", true, true), bottom);
        events().addEventListenerWithSceneGraphPriority(listen("top", c.topClaims, c.topSwallows), top);
        tap();
        EXPECT_EQ(calls, c.expected);
        // Removal takes both nodes off the stage, but the pool still holds them because no frame
        // has run. The drain lets them go, and their listeners with them, before the next case
        // registers its own pair.
        bottom->removeFromParent();
        top->removeFromParent();
        drain();
    }
}

// Four listeners that would all claim, each barred for a different reason: switched off, on a
// paused node, on a node outside the scene, and below a parent paused together with its children.
TEST_F(Dispatch, SkipsDisabledPausedAndOffStageListeners) {
    Node* disabledNode = child(scene);
    Node* pausedNode = child(scene);
    Node* offStage = Node::create();  // never added
    // A node without a parent has only the pool to keep it alive, so the test takes a reference of
    // its own and gives it back at the end.
    offStage->retain();
    Node* pausedParent = child(scene);
    Node* underPausedParent = child(pausedParent);
    auto* disabled = listen("disabled", true, false);
    disabled->setEnabled(false);
    events().addEventListenerWithSceneGraphPriority(disabled, disabledNode);
    events().addEventListenerWithSceneGraphPriority(listen("paused", true, false), pausedNode);
    events().addEventListenerWithSceneGraphPriority(listen("offstage", true, false), offStage);
    events().addEventListenerWithSceneGraphPriority(listen("recursive", true, false), underPausedParent);
    pausedNode->pause();
    pausedParent->pauseRecursive(true);
    tap();
    EXPECT_TRUE(calls.empty());
    // Only this branch is resumed. The other three are still barred, so the first entry must come
    // from the listener below the resumed parent.
    pausedParent->resumeRecursive(true);
    tap();
    EXPECT_EQ(calls.front(), "recursive:began");
    offStage->release();
}

TEST_F(Dispatch, ListenerRemovedInItsOwnCallbackGetsNothingMore) {
    Node* node = child(scene);
    auto* l = listen("self", true, true);
    // Replaces the recording callback from listen. The listener takes itself out while the
    // dispatcher is in the middle of calling it, so the dispatcher must not rely on it still being
    // registered after the call returns.
    l->onTouchMoved = [&](Touch*, Event*) {
        calls.push_back("self:moved");
        events().removeEventListener(l);
    };
    events().addEventListenerWithSceneGraphPriority(l, node);
    director()->handleTouch(TouchPhase::Began, Vec2(1, 1));
    director()->handleTouch(TouchPhase::Moved, Vec2(2, 1));
    // The touch was claimed at Began, yet this second move and the end must reach nobody: the
    // removal also ends the claim.
    director()->handleTouch(TouchPhase::Moved, Vec2(3, 1));
    director()->handleTouch(TouchPhase::Ended, Vec2(3, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"self:began", "self:moved"}));
    // The listener must be gone from the dispatcher's count, not just passed over.
    EXPECT_EQ(events().getListenerCount(), 0u);
}

// The bottom listener is registered when the walk begins and is taken away before its turn, so a
// walk over a list made at the start has to check each entry again before calling it.
TEST_F(Dispatch, ListenerRemovedDuringWalkIsNotCalled) {
    Node* top = child(scene, 1);
    Node* bottom = child(scene, 0);
    auto* bottomListener = listen("bottom", true, true);
    auto* topListener = listen("top", false, false);
    topListener->onTouchBegan = [&](Touch*, Event*) {
        calls.push_back("top:began");
        events().removeEventListener(bottomListener);
        // Neither claims nor swallows, so the walk would go on to the bottom listener; its silence
        // can come only from the removal.
        return false;
    };
    events().addEventListenerWithSceneGraphPriority(topListener, top);
    events().addEventListenerWithSceneGraphPriority(bottomListener, bottom);
    tap();
    EXPECT_EQ(calls, (std::vector<std::string>{"top:began"}));
}

// The claim outlives its node: the finger is still down when the node is destroyed between Began
// and Moved. The later phases must find no listener, and no cancelled call is expected either.
TEST_F(Dispatch, NodeDeletedWhileOwningAClaimedTouch) {
    Node* node = child(scene);
    events().addEventListenerWithSceneGraphPriority(listen("doomed", true, true), node);
    director()->handleTouch(TouchPhase::Began, Vec2(1, 1));
    node->removeFromParent();
    director()->stepFrame();  // the node is destroyed at the end of this frame
    director()->handleTouch(TouchPhase::Moved, Vec2(2, 1));
    director()->handleTouch(TouchPhase::Ended, Vec2(2, 1));
    EXPECT_EQ(calls, (std::vector<std::string>{"doomed:began"}));
    // Nobody unregistered the listener by hand; it has to leave together with its node.
    EXPECT_EQ(events().getListenerCount(), 0u);
}

TEST_F(Dispatch, NodeRemovedFromItsOwnTouchHandler) {
    Node* node = child(scene);
    auto* l = listen("self", true, true);
    // The node leaves the scene while its own listener is being called. It is destroyed only by
    // the frame that follows, so the handler returns to a node that still exists.
    l->onTouchEnded = [&, node](Touch*, Event*) {
        calls.push_back("self:ended");
        node->removeFromParent();
    };
    events().addEventListenerWithSceneGraphPriority(l, node);
    tap();
    director()->stepFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"self:began", "self:moved", "self:ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Dispatch, TouchLocationsAndOneTouchAtATime) {
    Node* node = child(scene);
    std::vector<Vec2> seen;
    auto* l = listen("n", true, true);
    // Stores start, previous and current place in that order for each move. This callback replaces
    // the recording one, which is why the list of calls has no moved entry.
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getStartLocation());
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
    };
    events().addEventListenerWithSceneGraphPriority(l, node);
    director()->handleTouch(TouchPhase::Moved, Vec2(9, 9));  // no touch held: ignored
    director()->handleTouch(TouchPhase::Began, Vec2(1, 2));
    director()->handleTouch(TouchPhase::Moved, Vec2(3, 4));
    // Exactly three entries, so the stray move to (9, 9) was dropped. After a single move the
    // start and the previous place are both (1, 2), and the current one is (3, 4).
    EXPECT_EQ(seen, (std::vector<Vec2>{Vec2(1, 2), Vec2(1, 2), Vec2(3, 4)}));
    director()->handleTouch(TouchPhase::Began, Vec2(5, 5));  // a second finger cancels the first
    // The held touch is cancelled before the new one begins, so a listener never has two touches
    // open at once.
    EXPECT_EQ(calls, (std::vector<std::string>{"n:began", "n:cancelled", "n:began"}));
}

TEST_F(Dispatch, KeyboardReleaseReachesListeners) {
    Node* node = child(scene);
    std::vector<KeyCode> released;
    auto* k = EventListenerKeyboard::create();
    // Only the release has a callback, so the press sent below leaves no entry.
    k->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(code); };
    events().addEventListenerWithSceneGraphPriority(k, node);
    director()->handleKey(KeyCode::Back, true);
    director()->handleKey(KeyCode::Back, false);
    EXPECT_EQ(released, std::vector<KeyCode>{KeyCode::Back});
    // Key listeners follow their node's pause just as touch listeners do: the next release must
    // not be added.
    node->pause();
    director()->handleKey(KeyCode::Back, false);
    EXPECT_EQ(released.size(), 1u);
}

TEST_F(Dispatch, RegistrationMisuseIsLoggedAndIgnored) {
    Node* node = child(scene);
    auto* l = listen("n", true, true);
    events().addEventListenerWithSceneGraphPriority(l, node);
    events().addEventListenerWithSceneGraphPriority(l, node);
    // Zero is refused as a fixed priority. Scene graph listeners are served between the negative
    // and the positive ones, so zero would have no clear place in that order.
    events().addEventListenerWithFixedPriority(listen("zero", true, true), 0);
    // One listener is left: neither the repeated registration nor the one with zero was counted.
    EXPECT_EQ(events().getListenerCount(), 1u);
    EXPECT_TRUE(logged("already registered"));
    EXPECT_TRUE(logged("non-zero priority"));
}

// A node's listener slot: a second listener replaces the first, whatever its
// kind of priority, and the slot takes its listener away when it goes.
TEST_F(Dispatch, AListenerSlotHoldsOneListenerAndTakesItAlong) {
    EventDispatcher& events = director()->getEventDispatcher();
    int firstTouches = 0, secondTouches = 0;
    Node* node = Node::create();
    node->setContentSize(Size(768, 1024));
    scene->addChild(node);
    {
        // The block ends the slot's life before the test does, so the last check sees what its
        // destructor leaves behind.
        ListenerSlot slot;
        auto* first = EventListenerTouchOneByOne::create();
        // Counts the touch and claims it in one expression, since the raised counter is above
        // zero.
        first->onTouchBegan = [&](Touch*, Event*) { return ++firstTouches > 0; };
        slot.putWithSceneGraphPriority(first, node);
        auto* second = EventListenerTouchOneByOne::create();
        second->onTouchBegan = [&](Touch*, Event*) { return ++secondTouches > 0; };
        // The first listener hung on a node and this one has a fixed priority. The count of 1
        // below shows that the slot unregistered the old one rather than adding a second.
        slot.putWithFixedPriority(second, -1);
        EXPECT_EQ(events.getListenerCount(), 1u);
        EXPECT_EQ(slot.get(), second);
        director()->handleTouch(TouchPhase::Began, Vec2(10, 10));
        director()->handleTouch(TouchPhase::Ended, Vec2(10, 10));
        EXPECT_EQ(firstTouches, 0);
        EXPECT_EQ(secondTouches, 1);
        slot.putWithFixedPriority(nullptr, -1);  // nothing to hold: the slot is emptied
        EXPECT_EQ(slot.get(), nullptr);
        EXPECT_EQ(events.getListenerCount(), 0u);
        // Needs no callbacks; it is there to be held when the block ends.
        slot.putWithSceneGraphPriority(EventListenerTouchOneByOne::create(), node);
        EXPECT_EQ(events.getListenerCount(), 1u);
    }
    // The node is still in the scene, so it can't be the node that took the listener away.
    EXPECT_EQ(events.getListenerCount(), 0u);
}

}  // namespace
