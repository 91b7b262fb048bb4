// Node geometry and the child list: z-order, lookups, transforms, space
// conversion, bounding boxes, flips and cascading appearance.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "RecordingQueue.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

// Builds small node trees and compares their order, geometry and displayed look with values worked
// out by hand. Some trees stay detached, since ordering and parent-space transforms need no scene;
// others go on the fixture's scene to check world conversion, drawing and the running state. Tests
// that loop over cases on the scene take their node off again at the end of each pass, so that one
// case cannot show up in the next.
class NodeTest : public EngineFixture {};

// Gives the child names in the order the parent keeps them, so a whole ordering is compared at
// once.
std::vector<std::string> names(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* c : parent->getChildren()) out.push_back(c->getName());
    return out;
}

// Rotation goes through floating-point sines and cosines, so points are compared within a
// thousandth and not exactly.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST_F(NodeTest, ChildrenOrderedByZThenArrival) {
    Node* p = Node::create();
    const std::vector<std::pair<std::string, int>> adds = {{"a", 1}, {"b", 0}, {"c", 1}, {"d", -2}, {"e", 0}};
    for (const auto& [name, z] : adds) p->addChild(Node::create(), z, name);
    // Equal z keeps arrival order: b before e at 0, and a before c at 1.
    EXPECT_EQ(names(p), (std::vector<std::string>{"d", "b", "e", "a", "c"}));
    p->getChildByName("b")->setLocalZOrder(1);  // re-inserted as the latest arrival
    EXPECT_EQ(names(p), (std::vector<std::string>{"d", "e", "a", "c", "b"}));
}

TEST_F(NodeTest, LookupsAndRemovalByTagAndName) {
    Node* p = Node::create();
    // The third argument picks the overload: an int is a tag, a string is a name.
    p->addChild(Node::create(), 0, 3);
    p->addChild(Node::create(), 0, "x");
    p->getChildByName("x")->setTag(3);
    EXPECT_EQ(p->getChildByTag(3), p->getChildren()[0]);  // the first match
    p->removeChildByTag(3);
    // Both children carried tag 3, and removal took only the first, so the same tag now finds the
    // named one.
    EXPECT_EQ(p->getChildByTag(3), p->getChildByName("x"));
    p->removeChildByName("x");
    EXPECT_EQ(p->getChildrenCount(), 0u);
    EXPECT_EQ(p->getChildByName("nobody"), nullptr);
}

TEST_F(NodeTest, WorldPointsUnderAnchorScaleRotationAndFlip) {
    struct Case {
        const char* name;
        Vec2 anchor;
        float scale, rotation;
        bool flipX, flipY;
        Vec2 local;     // a point in the node's content space (100 x 50)
        Vec2 expected;  // where it lands in the parent, the node standing at (200, 300)
    };
    // The flip mirrors within the content box, the anchor is subtracted, then scale, rotation and
    // position apply. Scaling about the centre: (100, 50) - (50, 25) = (50, 25), doubled to (100,
    // 50), lands at (300, 350). Flipping x turns 10 into 100 - 10 = 90, hence 290; flipping y
    // turns 20 into 50 - 20 = 30, hence 330.
    const Case cases[] = {
        {"lower-left anchor", {0, 0}, 1, 0, false, false, {10, 20}, {210, 320}},
        {"centre anchor", {0.5f, 0.5f}, 1, 0, false, false, {50, 25}, {200, 300}},
        {"scale about the anchor", {0.5f, 0.5f}, 2, 0, false, false, {100, 50}, {300, 350}},
        {"90 degrees turns clockwise", {0, 0}, 1, 90, false, false, {10, 0}, {200, 290}},
        {"flip x mirrors the content box", {0, 0}, 1, 0, true, false, {10, 20}, {290, 320}},
        {"flip y mirrors the content box", {0, 0}, 1, 0, false, true, {10, 20}, {210, 330}},
        {"flip keeps a centred node in place", {0.5f, 0.5f}, 1, 0, true, false, {50, 25}, {200, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case keeps settings from one case out of the next.
        Node* n = Node::create();
        n->setContentSize(Size(100, 50));
        n->setAnchorPoint(c.anchor);
        n->setPosition(200, 300);
        n->setScale(c.scale);
        n->setRotation(c.rotation);
        n->setFlippedX(c.flipX);
        n->setFlippedY(c.flipY);
        expectNear(n->getNodeToParentTransform().apply(c.local), c.expected);
        scene->addChild(n);
        expectNear(n->convertToWorldSpace(c.local), c.expected);
        // The way back must undo the anchor, scale, rotation and flip together, so every case is
        // also checked in reverse.
        expectNear(n->convertToNodeSpace(c.expected), c.local);
        n->removeFromParent();
    }
}

TEST_F(NodeTest, NestedConversionAndBoundingBox) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize(Size(10, 20));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    child->setPosition(5, 5);
    parent->addChild(child);
    scene->addChild(parent);
    // The child's lower-left corner is at (5 - 5, 5 - 10) = (0, -5) in its parent; doubled and
    // moved by (100, 100) it lands at (100, 90). The AR calls measure from the anchor point
    // instead, which is at (5, 5) and so lands at (110, 110).
    expectNear(child->convertToWorldSpace(Vec2(0, 0)), Vec2(100, 90));
    expectNear(child->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(110, 110));
    expectNear(child->convertToNodeSpaceAR(Vec2(110, 110)), Vec2(0, 0));
    // The box is in the parent's space, so the parent's scale of 2 does not appear in it.
    EXPECT_EQ(child->getBoundingBox(), Rect(0, -5, 10, 20));
    child->setRotation(90.f);
    // A quarter turn about (5, 5) swaps the sides, so the box runs from (-5, 0) to (15, 10).
    const Rect turned = child->getBoundingBox();
    EXPECT_NEAR(turned.origin.x, -5.f, 1e-3f);
    EXPECT_NEAR(turned.size.width, 20.f, 1e-3f);
    EXPECT_NEAR(turned.size.height, 10.f, 1e-3f);
    EXPECT_TRUE(child->getBoundingBox().containsPoint(Vec2(15, 10)));  // edges count
}

TEST_F(NodeTest, LayerAnchorDoesNotMoveIt) {
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(768, 1024));
    layer->setPosition(10, 20);
    // The position places the lower-left corner, although the scaling below works about the
    // centre.
    expectNear(layer->getNodeToParentTransform().apply(Vec2(0, 0)), Vec2(10, 20));
    layer->setScale(0.5f);  // but it still scales about its centre
    // The centre (384, 512) stays at (10 + 384, 20 + 512) = (394, 532) whatever the scale.
    expectNear(layer->getNodeToParentTransform().apply(Vec2(384, 512)), Vec2(394, 532));
}

// A hit test between a move and the next frame must not make the frame draw
// the node where it stood before: the transform a hit test computes is the
// one the frame uses.
TEST_F(NodeTest, AMoveSeenByAHitTestIsDrawnWhereTheNodeNowIs) {
    struct Case {
        const char* what;
        bool moveParent;
    };
    const Case cases[] = {{"the node moves", false}, {"its parent moves", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* parent = Node::create();
        Sprite* child = Sprite::createWithTexture(Texture2D::create(10, 10));
        // With the anchor at the corner, the first vertex drawn is the node's own position.
        child->setAnchorPoint(Vec2());
        parent->addChild(child);
        scene->addChild(parent);
        auto drawnAt = [this] {  // a frame as the renderer walks it: the sprite's bottom-left corner
            director()->stepFrame();
            RecordingQueue queue;
            scene->visit(queue, AffineTransform::identity(), 255, Color3B::WHITE);
            // Anything but a single draw call gives (-1, -1), which matches no expected point and
            // so fails the check.
            return queue.calls.size() == 1 ? queue.calls[0].vertices[0].position : Vec2(-1, -1);
        };
        // This first frame lets the transforms settle at the old place; without it there would be
        // nothing stale for the later frame to draw.
        expectNear(drawnAt(), Vec2(0, 0));
        (c.moveParent ? static_cast<Node*>(parent) : child)->setPosition(100, 50);
        // What a touch handler does: the touch in the node's space, and its box.
        expectNear(child->convertToNodeSpace(Vec2(105, 55)), Vec2(5, 5));
        // The result is not needed; the call is here for what computing the box may do to stored
        // transforms.
        child->getBoundingBox();
        expectNear(drawnAt(), Vec2(100, 50));
        expectNear(child->getNodeToWorldTransform().apply(Vec2()), Vec2(100, 50));
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), Color3B::WHITE);
    // The flags sit on the parent and are switched on after the values were set, so the child's
    // displayed values must follow a change of flag as well.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is about 64.25, which shows as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, SpriteContentSizeFollowsItsTexture) {
    Sprite* s = Sprite::createWithTexture(Texture2D::create(40, 30));
    EXPECT_EQ(s->getContentSize(), Size(40, 30));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setTexture(Texture2D::create(8, 16));
    EXPECT_EQ(s->getContentSize(), Size(8, 16));
    // A rectangle smaller than the texture takes over the size: 4 x 4 out of 8 x 16.
    s->setTextureRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    Sprite* empty = Sprite::create("no/such/picture.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    EXPECT_TRUE(logged("no/such/picture.png"));
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    // Clean-up is turned off here, so it is leaving the scene that stops the subtree.
    parent->removeFromParentAndCleanup(false);
    EXPECT_FALSE(child->isRunning());
}

TEST_F(NodeTest, WindowAndSafeArea) {
    director()->setWinSize(Size(1080, 2400));
    // Until a safe area is set, it is the whole window.
    EXPECT_EQ(director()->getSafeAreaRect(), Rect(0, 0, 1080, 2400));
    director()->setSafeAreaRect(Rect(0, 0, 1080, 2300));
    EXPECT_EQ(director()->getSafeAreaRect(), Rect(0, 0, 1080, 2300));
    // A zero side refuses the whole size, so the valid height of 10 is not taken either.
    director()->setWinSize(Size(0, 10));  // refused
    EXPECT_EQ(director()->getWinSize(), Size(1080, 2400));
}

}  // namespace
