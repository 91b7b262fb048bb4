// Ownership: reference counts through create, add and remove, the
// autorelease drain, weak links, and removal from inside callbacks.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/TestResets.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

class Lifetime : public EngineFixture {};

// Counts its own destruction.
class CountedNode : public Node {
public:
    // The counter belongs to the caller and must outlive the node, which writes to it from its
    // destructor. A test therefore has to see its counted nodes destroyed before its own local
    // counter goes away.
    static CountedNode* create(int* destroyed) {
        auto* n = finishCreate(new CountedNode());
        n->destroyed_ = destroyed;
        return n;
    }
    ~CountedNode() override {
        // The pointer is set only after finishCreate, so a node without a counter must be able to
        // die too.
        if (destroyed_) ++*destroyed_;
    }

private:
    int* destroyed_ = nullptr;
};

// Follows one node's count: 1 from the pool, 2 once the scene holds it, 1 after the drain. Removal
// gives up the parent's hold but leaves the node alive until the frame ends, so code still using
// it in that frame has a valid pointer.
TEST_F(Lifetime, ReferenceCountsThroughCreateAddRemoveAndDrain) {
    int destroyed = 0;
    CountedNode* node = CountedNode::create(&destroyed);
    EXPECT_EQ(node->getReferenceCount(), 1);  // held by the pool
    scene->addChild(node);
    EXPECT_EQ(node->getReferenceCount(), 2);
    drain();
    EXPECT_EQ(node->getReferenceCount(), 1);  // the parent's
    node->removeFromParent();
    EXPECT_EQ(destroyed, 0);  // removed, but alive until the end of the frame
    director()->stepFrame();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Lifetime, UnaddedNodeDiesAtTheDrain) {
    int destroyed = 0;
    // No parent takes a reference, so the pool's is the only one and the end of the frame destroys
    // the node.
    CountedNode::create(&destroyed);
    EXPECT_EQ(destroyed, 0);
    director()->stepFrame();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(Lifetime, WeakLinksReadNullOnceTheNodeIsGone) {
    Node* parent = Node::create();
    Node* childNode = Node::create();
    parent->addChild(childNode);
    scene->addChild(parent);
    WeakPtr<Node> weakParent(parent);
    WeakPtr<Node> weakChild(childNode);
    WeakPtr<Node> copy = weakChild;
    // Drains the references from creation, so from here on the tree alone keeps both nodes alive.
    director()->stepFrame();
    EXPECT_EQ(weakChild.get(), childNode);
    parent->removeFromParent();
    EXPECT_TRUE(weakChild);  // still alive this frame
    director()->stepFrame();
    EXPECT_FALSE(weakParent);
    // The child was never removed itself; it dies because its parent held the last reference. The
    // copied link must turn null as well, independently of the one it was copied from.
    EXPECT_FALSE(weakChild);
    EXPECT_EQ(copy.get(), nullptr);
}

TEST_F(Lifetime, RemovalFromItsOwnActionCallbackIsSafe) {
    int destroyed = 0;
    CountedNode* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    bool after = false;
    // The second step removes the node that is running the sequence, and the third would set the
    // flag. The node has to last until the callback has returned, while the step behind it must
    // not run.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([node] { node->removeFromParent(); }),
                                     CallFunc::create([&] { after = true; })));
    director()->advance(0.2f);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(after);  // removal stops the rest of the sequence
}

TEST_F(Lifetime, RemoveSelfAndParentRemovalFromChildCallback) {
    Node* parent = Node::create();
    scene->addChild(parent);
    int destroyed = 0;
    CountedNode* kid = CountedNode::create(&destroyed);
    parent->addChild(kid);
    // The child's action removes its parent, so the child goes down with it although nothing
    // removed the child directly.
    kid->runAction(CallFunc::create([parent] { parent->removeFromParent(); }));
    CountedNode* other = CountedNode::create(&destroyed);
    scene->addChild(other);
    other->runAction(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create()));
    director()->advance(0.1f);
    // Both counted nodes share one counter; the parent is a plain node and adds nothing to it.
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Lifetime, RemovalFromScheduleCallbackIsSafe) {
    int destroyed = 0;
    CountedNode* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    int calls = 0;
    node->schedule([&, node](float) {
        ++calls;
        node->removeFromParent();
    }, 0.f, "tick");
    director()->advance(0.1f);
    // The advance goes on after the removal, so a count of 1 means that leaving the scene also
    // ended the schedule.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(destroyed, 1);
}

// Adds and removes siblings from onEnter / onExit while the tree walks.
class Meddler : public Node {
public:
    static Meddler* create() { return finishCreate(new Meddler()); }
    void onEnter() override {
        Node::onEnter();
        // Adds a plain node and not another Meddler, since that one would add a sibling in turn,
        // without end.
        if (getParent()) getParent()->addChild(Node::create());
    }
    void onExit() override {
        // The first child may be this node or a sibling. The count is checked so that the last
        // child left doesn't ask for its own removal.
        if (getParent() && getParent()->getChildrenCount() > 1) getParent()->getChildren().front()->removeFromParent();
        Node::onExit();
    }
};

TEST_F(Lifetime, AddingAndRemovingChildrenWhileTheTreeIsWalked) {
    Node* holder = Node::create();
    // The holder is not on stage yet, so no onEnter runs here. Adding it to the scene enters the
    // five children, and each adds one: 5 + 5 = 10.
    for (int i = 0; i < 5; ++i) holder->addChild(Meddler::create());
    scene->addChild(holder);  // each onEnter adds a sibling
    EXPECT_EQ(holder->getChildrenCount(), 10u);
    holder->removeAllChildren();  // each onExit removes another
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    director()->stepFrame();
}

TEST_F(Lifetime, ActionOnARemovedNodeSimplyEnds) {
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    node->removeFromParent();
    // Checked before any frame has run: removal itself drops the actions, it doesn't wait for the
    // next step.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    director()->stepFrame();
    EXPECT_EQ(director()->getActionManager().getNumberOfTargets(), 0u);
}

// The move covers 10 in one second. Half a second off stage gives 0, half a second on stage 5, a
// paused quarter changes nothing, and the last quarter brings it to 7.5.
TEST_F(Lifetime, ActionsWaitWhileOffStageOrPaused) {
    Node* node = Node::create();
    // Without this reference the first frame's drain would destroy the node, as it has no parent
    // yet.
    node->retain();
    node->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    director()->stepFrame(0.5f);
    EXPECT_EQ(node->getPositionX(), 0.f);  // not on stage yet
    scene->addChild(node);
    director()->stepFrame(0.5f);
    EXPECT_EQ(node->getPositionX(), 5.f);
    node->pause();
    director()->stepFrame(0.25f);
    EXPECT_EQ(node->getPositionX(), 5.f);
    node->resume();
    director()->stepFrame(0.25f);
    EXPECT_EQ(node->getPositionX(), 7.5f);
    node->release();
}

TEST_F(Lifetime, TextureStaysWhileASpriteHoldsIt) {
    Texture2D* texture = Texture2D::create(4, 4);
    WeakPtr<Texture2D> weak(texture);
    Sprite* sprite = Sprite::createWithTexture(texture);
    scene->addChild(sprite);
    // After this frame the pool has let go of the texture and only the sprite holds it.
    director()->stepFrame();
    EXPECT_TRUE(weak);
    sprite->removeFromParent();
    director()->stepFrame();
    EXPECT_FALSE(weak);
}

TEST_F(Lifetime, MisuseIsLoggedAndIgnored) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->setName("a");
    scene->addChild(a);
    a->addChild(b);
    b->addChild(c);
    scene->addChild(b);  // already has a parent
    a->addChild(a);      // itself
    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    // Were this allowed, root and leaf would hold each other and neither count could reach zero.
    leaf->addChild(root);  // its own ancestor
    scene->removeChild(c);  // not a child of the scene
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(a->getParent(), scene);
    EXPECT_EQ(c->getParent(), b);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_TRUE(logged("already has a parent"));
    EXPECT_TRUE(logged("own child"));
    EXPECT_TRUE(logged("ancestor"));
    EXPECT_TRUE(logged("not a child"));
    // A null action is turned away and null comes back, so a caller that chains on the result has
    // to check it.
    EXPECT_EQ(a->runAction(nullptr), nullptr);
}

// Runs an action from its own destructor: the node is being destroyed.
class LateActor : public Node {
public:
    static LateActor* create() { return finishCreate(new LateActor()); }
    // By now the count has already run out, so an action that took hold of the node couldn't keep
    // it alive and would be left pointing at freed memory.
    ~LateActor() override { runAction(MoveBy::create(1.f, Vec2(1, 1))); }
};

TEST_F(Lifetime, ActionOnAnObjectBeingDestroyedIsIgnored) {
    LateActor::create();
    director()->stepFrame();
    // The first frame destroys the node; a second one would step an action that had been accepted
    // for it by mistake.
    director()->stepFrame();
    EXPECT_TRUE(logged("being destroyed"));
    EXPECT_EQ(director()->getActionManager().getNumberOfTargets(), 0u);
}

// Singletons register their test resets from static objects, in whatever order
// the files are linked; the nodes' resets still come first.
std::vector<std::string>& resetsRun() {
    // Created on first use, so it exists whenever a reset runs, whatever the order in which static
    // objects are built.
    static std::vector<std::string> names;
    return names;
}
// Within one file static objects are built from top to bottom, so the node's reset is registered
// second. Its place at the front of the expected list therefore comes from its phase, while the
// other two keep their order.
const TestResets::Registrar kFirstOther(TestResets::Phase::Others, [] { resetsRun().push_back("other 1"); });
const TestResets::Registrar kNode(TestResets::Phase::Nodes, [] { resetsRun().push_back("node"); });
const TestResets::Registrar kSecondOther(TestResets::Phase::Others, [] { resetsRun().push_back("other 2"); });

TEST_F(Lifetime, TestResetsRunTheNodesFirstThenTheRestInOrder) {
    // Forgets names recorded by earlier runs of the resets.
    resetsRun().clear();
    TestResets::runAll();
    EXPECT_EQ(resetsRun(), (std::vector<std::string>{"node", "other 1", "other 2"}));
}

}  // namespace
