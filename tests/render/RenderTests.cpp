// What the renderer puts on screen: sprite placement, tint, order, blending,
// clipping, render textures, the tile fade-out and batching.
#include <cstdio>
#include <string>

#include "RenderFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/render/GridNode.h"
#include "engine/render/Label.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Sprite.h"

using namespace engine;
using namespace rendertest;

namespace {

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

// One pose of the quadrant sprite and the colours it should show. The four corner names mean
// places on screen, not in the picture, so a turn or a flip swaps the colours between them.
struct PlacementCase {
    const char* name;
    Vec2 anchor;
    Vec2 position;  // chosen so that the sprite's centre lands on (32, 32)
    float rotation;
    bool flipX, flipY;
    Color4B topLeft, topRight, bottomLeft, bottomRight;  // seen 5 points from the centre
};

// A 20 x 20 sprite anchored at its lower left and put at (22, 22) spans 22 to 42, as does one
// anchored at its upper right and put at (42, 42); both centre on 32. Rotation is in degrees
// clockwise: at 90 the blue of the bottom left moves to the top left and the red of the top left
// to the top right.
const PlacementCase kPlacements[] = {
    {"centre anchor", {0.5f, 0.5f}, {32, 32}, 0, false, false, kRed, kGreen, kBlue, kWhite},
    {"lower-left anchor", {0, 0}, {22, 22}, 0, false, false, kRed, kGreen, kBlue, kWhite},
    {"upper-right anchor", {1, 1}, {42, 42}, 0, false, false, kRed, kGreen, kBlue, kWhite},
    {"quarter turn clockwise", {0.5f, 0.5f}, {32, 32}, 90, false, false, kBlue, kRed, kWhite, kGreen},
    {"half turn", {0.5f, 0.5f}, {32, 32}, 180, false, false, kWhite, kBlue, kGreen, kRed},
    {"flip x", {0.5f, 0.5f}, {32, 32}, 0, true, false, kGreen, kRed, kWhite, kBlue},
    {"flip y", {0.5f, 0.5f}, {32, 32}, 0, false, true, kBlue, kWhite, kRed, kGreen},
    {"flip x, lower-left anchor", {0, 0}, {22, 22}, 0, true, false, kGreen, kRed, kWhite, kBlue},
};

// Runs the test once per backend: the parameter goes straight to open() as its software flag.
// SetUp is replaced, not extended, so no second renderer is opened first.
class PlacementTest : public RenderFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override { open(GetParam()); }
};

TEST_P(PlacementTest, SpriteQuadrantsLandWhereTheTransformSays) {
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so the sprite of the case before has to go or it would still
        // be drawn.
        scene_->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(makeQuadrants());
        s->setAnchorPoint(c.anchor);
        s->setPosition(c.position);
        s->setRotation(c.rotation);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        scene_->addChild(s);
        const Image img = frame();
        // The sprite spans 22 to 42, so 27 and 37 are the middles of its 10-point quadrants, far
        // from the seams where filtering could mix two colours.
        EXPECT_TRUE(near(at(img, 27, 37), c.topLeft));
        EXPECT_TRUE(near(at(img, 37, 37), c.topRight));
        EXPECT_TRUE(near(at(img, 27, 27), c.bottomLeft));
        EXPECT_TRUE(near(at(img, 37, 27), c.bottomRight));
        // Outside the 20 x 20 box: the clear colour.
        EXPECT_TRUE(near(at(img, 32, 45), kBlack));
        // Each of the two outside points is 3 points past an edge: 45 is above the top at 42, and
        // 19 is left of the side at 22.
        EXPECT_TRUE(near(at(img, 19, 32), kBlack));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PlacementTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Software" : "GL"; });

TEST_F(RenderFixture, MissingPictureDrawsNothingAndTheRestStillDraws) {
    Sprite* missing = Sprite::create("not/there.png");
    ASSERT_NE(missing, nullptr);
    missing->setPosition(32, 32);
    // At four times its size even a tiny placeholder picture, if one were drawn, would cover the
    // centre pixel that must stay black.
    missing->setScale(4.f);
    scene_->addChild(missing);
    Sprite* fine = Sprite::createWithTexture(makeSolid(kGreen, 8, 8));
    fine->setPosition(10, 10);
    scene_->addChild(fine);
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 32, 32), kBlack));
    EXPECT_TRUE(near(at(img, 10, 10), kGreen));
}

TEST_F(RenderFixture, TextureRectShowsOnlyThatPartOfThePicture) {
    // The bottom-right quadrant (white) as a 10 x 10 sprite; v runs down from the top.
    Sprite* s = Sprite::createWithTexture(makeQuadrants(), Rect(10, 10, 10, 10));
    s->setPosition(32, 32);
    scene_->addChild(s);
    Sprite* t = Sprite::createWithTexture(makeQuadrants(), Rect(10, 0, 10, 10));  // top-right: green
    t->setPosition(12, 12);
    scene_->addChild(t);
    const Image img = frame();
    // The size comes from the rectangle, not from the 20 x 20 texture behind it.
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
    EXPECT_TRUE(near(at(img, 32, 32), kWhite));
    EXPECT_TRUE(near(at(img, 12, 12), kGreen));
}

TEST_F(RenderFixture, ColourAndOpacityTintTheSprite) {
    // Colour multiplies the white texture and opacity then mixes the result with the black behind
    // it: 128 at opacity 128 gives 128 * 128 / 255, about 64. The expected alpha stays 255 even at
    // opacity 0, because the window behind is opaque.
    struct Case {
        Color3B color;
        uint8_t opacity;
        Color4B expected;  // over the black clear colour
    } cases[] = {
        {{255, 255, 255}, 255, {255, 255, 255, 255}},
        {{255, 0, 0}, 255, {255, 0, 0, 255}},
        {{255, 255, 255}, 128, {128, 128, 128, 255}},
        {{0, 128, 255}, 128, {0, 64, 128, 255}},
        {{255, 255, 255}, 0, {0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opacity " << int(c.opacity));
        scene_->removeAllChildren();
        Sprite* s = Sprite::createWithTexture(makeSolid(kWhite));
        s->setPosition(32, 32);
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        scene_->addChild(s);
        EXPECT_TRUE(near(at(frame(), 32, 32), c.expected));
    }
}

TEST_F(RenderFixture, CascadingOpacityReachesChildren) {
    // The parent is just 4 x 4 and sits near the corner, so the pixel read at (35, 35) shows the
    // child alone. The child's own opacity is never set; its green drops from 255 to 128 through
    // the parent's 128.
    Sprite* parent = Sprite::createWithTexture(makeSolid(kWhite, 4, 4));
    parent->setPosition(5, 5);
    parent->setOpacity(128);
    parent->setCascadeOpacityEnabled(true);
    Sprite* child = Sprite::createWithTexture(makeSolid(kGreen));
    child->setPosition(30, 30);
    parent->addChild(child);
    scene_->addChild(parent);
    EXPECT_TRUE(near(at(frame(), 35, 35), Color4B(0, 128, 0, 255)));
}

TEST_F(RenderFixture, ZOrderDecidesWhatIsOnTop) {
    // Red spans x 15 to 35 and green 29 to 49, so both cover x 32. Red is added first and would
    // lie underneath if the order of adding decided instead of z.
    Sprite* red = Sprite::createWithTexture(makeSolid(kRed));
    red->setPosition(25, 32);
    Sprite* green = Sprite::createWithTexture(makeSolid(kGreen));
    green->setPosition(39, 32);
    scene_->addChild(red, 1);
    scene_->addChild(green, 0);  // added later but lower
    // A child below z 0 draws under its parent.
    Sprite* blueUnder = Sprite::createWithTexture(makeSolid(kBlue));
    blueUnder->setPosition(10, 10);
    // Were the child drawn after its parent, blue would show at (40, 32), where green is expected.
    green->addChild(blueUnder, -1);
    // Equal z: the later one is on top.
    Sprite* whiteA = Sprite::createWithTexture(makeSolid(kWhite, 6, 6));
    whiteA->setPosition(32, 55);
    Sprite* redB = Sprite::createWithTexture(makeSolid(kRed, 6, 6));
    redB->setPosition(32, 55);
    scene_->addChild(whiteA, 3);
    scene_->addChild(redB, 3);

    const Image img = frame();
    EXPECT_TRUE(near(at(img, 32, 32), kRed));    // overlap: red is above green
    EXPECT_TRUE(near(at(img, 40, 32), kGreen));  // green covers its own child
    EXPECT_TRUE(near(at(img, 32, 55), kRed));
}

TEST_F(RenderFixture, BlendModes) {
    // A background that is neither black nor full shows both halves of each blend. Additive keeps
    // it and adds the source: (255, 0 + 128, 0). Alpha at 128 weights the two: red 255 * 128 / 255
    // = 128, green 128 * 127 / 255, about 64.
    renderer_->setClearColor(Color4B(0, 128, 0, 255));
    Sprite* additive = Sprite::createWithTexture(makeSolid(Color4B(255, 0, 0, 255)));
    additive->setBlendMode(BlendMode::Additive);
    additive->setPosition(16, 32);
    Sprite* alpha = Sprite::createWithTexture(makeSolid(Color4B(255, 0, 0, 128)));  // half-transparent red
    alpha->setPosition(48, 32);
    scene_->addChild(additive);
    scene_->addChild(alpha);
    const Image img = frame();
    EXPECT_TRUE(near(at(img, 16, 32), Color4B(255, 128, 0, 255)));
    EXPECT_TRUE(near(at(img, 48, 32), Color4B(128, 64, 0, 255)));
}

// Draws one flat-coloured triangle, as particles or progress bars might.
class TriangleNode : public Node {
public:
    static TriangleNode* create() { return finishCreate(new TriangleNode()); }
    // The queue is given no transform, so the corners are moved by w before they are handed over.
    // The opacity and tint passed in are ignored: the vertices carry their final colour.
    void draw(RenderQueue& q, const AffineTransform& w, uint8_t, const Color3B&) override {
        Vertex v[3];
        v[0].position = w.apply(Vec2(0, 0));
        v[1].position = w.apply(Vec2(40, 0));
        v[2].position = w.apply(Vec2(0, 40));
        for (Vertex& x : v) x.color = Color4B(255, 255, 0, 255);
        static const int idx[3] = {0, 1, 2};
        // With a null texture there is nothing to sample, and the vertex colour alone fills the
        // triangle.
        q.addTriangles(nullptr, BlendMode::Alpha, v, 3, idx, 3);
    }
};

TEST_F(RenderFixture, UntexturedTrianglesTakeTheirVertexColour) {
    TriangleNode* tri = TriangleNode::create();
    tri->setPosition(10, 10);
    scene_->addChild(tri);
    const Image img = frame();
    // With the node at (10, 10) the corners land on (10, 10), (50, 10) and (10, 50), so the long
    // side is the line x + y = 60. The point (15, 15) sums to 30 and is inside; (45, 45) sums to
    // 90 and is outside.
    EXPECT_TRUE(near(at(img, 15, 15), Color4B(255, 255, 0, 255)));
    EXPECT_TRUE(near(at(img, 45, 45), kBlack));  // beyond the hypotenuse
}

// Clips its children to a window rectangle, as a scroll view does.
class ClipNode : public Node {
public:
    static ClipNode* create(const Rect& r) {
        ClipNode* n = finishCreate(new ClipNode());
        n->rect_ = r;
        return n;
    }
    // Clipping wraps visit() and not draw(), because the children are queued from Node::visit and
    // must fall between the push and the pop. The pop has to match the push, or whatever is drawn
    // later would be clipped too.
    void visit(RenderQueue& q, const AffineTransform& w, uint8_t o, const Color3B& c) override {
        q.pushClipRect(rect_);
        Node::visit(q, w, o, c);
        q.popClipRect();
    }

private:
    Rect rect_;
};

TEST_F(RenderFixture, ClipRectsNestAndIntersect) {
    // The outer rectangle covers 10 to 40 and the inner one 30 to 60. Both sprites are as large as
    // the window, so the clips alone decide where white and red appear: red is left with the
    // shared 30 to 40.
    ClipNode* outer = ClipNode::create(Rect(10, 10, 30, 30));
    ClipNode* inner = ClipNode::create(Rect(30, 30, 30, 30));  // overlaps the outer one in 30..40
    Sprite* under = Sprite::createWithTexture(makeSolid(kWhite, kWin, kWin));
    under->setPosition(32, 32);
    Sprite* top = Sprite::createWithTexture(makeSolid(kRed, kWin, kWin));
    top->setPosition(32, 32);
    outer->addChild(under);
    outer->addChild(inner);
    inner->addChild(top);
    scene_->addChild(outer);
    Sprite* after = Sprite::createWithTexture(makeSolid(kBlue, 4, 4));  // after the pops: unclipped
    after->setPosition(60, 60);
    scene_->addChild(after);

    const Image img = frame();
    EXPECT_TRUE(near(at(img, 5, 5), kBlack));
    EXPECT_TRUE(near(at(img, 15, 15), kWhite));
    EXPECT_TRUE(near(at(img, 35, 35), kRed));
    EXPECT_TRUE(near(at(img, 45, 45), kBlack));  // inside the inner rect only
    EXPECT_TRUE(near(at(img, 60, 60), kBlue));
}

TEST_F(RenderFixture, RenderTextureHoldsWhatWasVisitedAndShowsThroughItsSprite) {
    Sprite* quads = Sprite::createWithTexture(makeQuadrants());
    quads->setPosition(16, 16);
    // With no parent to hold it, the sprite needs this reference to outlive a drain of the
    // autorelease pool; the release at the end of the test balances it.
    quads->retain();  // not on stage; drawn only into the render texture
    Sprite* faint = Sprite::createWithTexture(makeSolid(kWhite, 4, 4));
    faint->setPosition(30, 2);
    faint->setOpacity(128);
    faint->retain();

    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    // Nodes visited between begin() and end() go into the texture instead of the window.
    rt->begin();
    rt->visitNode(quads);
    rt->visitNode(faint);
    rt->end();

    Image image = rt->newImage();
    ASSERT_EQ(image.getWidth(), 32);
    // The 20 x 20 sprite centred at (16, 16) fills 6 to 26 of the 32 x 32 picture, so pixel (12,
    // 12) is in its red quadrant and (20, 20) in its white one. Pixel (30, 30), counted from the
    // top, is 1 up from the bottom and so lies in the faint square.
    EXPECT_TRUE(near(image.getPixel(12, 12), kRed));  // top rows of the picture: its top
    EXPECT_TRUE(near(image.getPixel(20, 20), kWhite));
    EXPECT_TRUE(near(image.getPixel(2, 2), Color4B(0, 0, 0, 0)));
    EXPECT_TRUE(near(image.getPixel(30, 30), Color4B(255, 255, 255, 128)));  // straight alpha again

    // Saved as PNG with alpha and read back.
    const std::string path = ::testing::TempDir() + "rt_content.png";
    ASSERT_TRUE(rt->saveToFile(path));
    Image loaded;
    ASSERT_TRUE(loaded.loadFromFile(path));
    EXPECT_TRUE(near(loaded.getPixel(30, 30), Color4B(255, 255, 255, 128)));
    std::remove(path.c_str());

    // On stage through its anchored inner sprite: lower-left corner of the picture at (30, 30).
    rt->getSprite()->setAnchorPoint(Vec2(0, 0));
    rt->setPosition(30, 30);
    scene_->addChild(rt);
    const Image img = frame();
    // A picture row r becomes height 31 - r above the sprite's lower edge: row 12 is 19 up, row 20
    // is 11 up and row 30 is 1 up.
    EXPECT_TRUE(near(at(img, 30 + 12, 30 + 19), kRed));
    EXPECT_TRUE(near(at(img, 30 + 20, 30 + 11), kWhite));
    EXPECT_TRUE(near(at(img, 30 + 30, 30 + 1), Color4B(128, 128, 128, 255)));  // half white over black

    // A copy: the picture read back, made into a texture, shown by a plain sprite.
    Sprite* copy = Sprite::createWithTexture(Texture2D::createWithImage(rt->newImage()));
    ASSERT_NE(copy->getTexture(), nullptr);
    copy->setAnchorPoint(Vec2(0, 0));
    copy->setPosition(0, 0);
    scene_->addChild(copy);
    // The copy covers 0 to 32 and the first sprite starts at 30, so this pixel can come from the
    // copy alone.
    EXPECT_TRUE(near(at(frame(), 12, 19), kRed));

    // Drawing again adds to what is there; clearing empties it.
    rt->clear(Color4B(0, 0, 255, 255));
    // This pixel was red; clear() puts its colour in place of what was drawn.
    EXPECT_TRUE(near(rt->newImage().getPixel(12, 12), kBlue));
    quads->release();
    faint->release();
}

TEST_F(RenderFixture, TileFadeOutHalfWay) {
    GridNode* grid = GridNode::create();
    Sprite* cover = Sprite::createWithTexture(makeSolid(kWhite, kWin, kWin));
    cover->setPosition(32, 32);
    grid->addChild(cover);
    scene_->addChild(grid);
    // Before the fade starts, the grid shows its children as a plain node would.
    EXPECT_TRUE(near(at(frame(), 60, 60), kWhite));

    grid->fadeOutTiles(1.f);
    // Moves the fade on by half of its one second without drawing; the frame() below shows the
    // result.
    Director::getInstance()->advance(0.5f);
    const Image img = frame();
    // 8 x 8 tiles of 8 points. Top-right: gone; bottom-left: whole.
    EXPECT_TRUE(near(at(img, 60, 60), kBlack));
    EXPECT_TRUE(near(at(img, 4, 4), kWhite));
    // This is the outermost corner pixel of the bottom-left tile. It would turn black as soon as
    // that tile shrank about its centre.
    EXPECT_TRUE(near(at(img, 0.5f, 0.5f), kWhite));
    // Bottom-right, half way along the diagonal: half its size about its centre.
    EXPECT_TRUE(near(at(img, 60, 4), kWhite));
    // The bottom-right tile spans x 56 to 64 and y 0 to 8. At half size it keeps 58 to 62 and 2 to
    // 6, so its centre (60, 4) is still white while its corner is bare.
    EXPECT_TRUE(near(at(img, 56.5f, 0.5f), kBlack));
    // Nearer the top-right the tiles are smaller than further away.
    EXPECT_LT(grid->getTileScale(6, 6), grid->getTileScale(1, 1));

    // The two halves add up to the full second, so even the bottom-left tile, whole at half time,
    // must be gone.
    Director::getInstance()->advance(0.5f);
    const Image end = frame();
    EXPECT_TRUE(near(at(end, 4, 4), kBlack));
    EXPECT_TRUE(near(at(end, 32, 32), kBlack));
}

// A grid that holds still is drawn into its picture once, in the frame after
// prepareTiles, and its tiles show that picture even if the node changed
// since; one that does not hold still is drawn again in every tiled frame.
TEST_F(RenderFixture, ATileFadeThatHoldsStillReusesItsPicture) {
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "holds still" : "drawn every frame");
        scene_->removeAllChildren();
        GridNode* grid = GridNode::create();
        grid->setHoldsStill(still);
        Sprite* card = Sprite::createWithTexture(makeSolid(kBlue, kWin, kWin));
        card->setPosition(kWin / 2.f, kWin / 2.f);
        grid->addChild(card);
        scene_->addChild(grid);
        // Asked for before the next frame, because that frame is the one that fills the picture.
        // The card is still blue then.
        grid->prepareTiles();
        EXPECT_TRUE(near(at(frame(), 32, 32), kBlue));  // drawn as it stands, and into the picture

        // Changed after the picture was filled, so the colour tells where the tiles come from:
        // blue means the kept picture, red a new drawing of the node.
        card->setTexture(makeSolid(kRed, kWin, kWin));
        grid->fadeOutTiles(1.f);
        // The fade reaches 0.1 s here and 0.3 s below. The tile at (4, 4) is still whole at 0.5 s,
        // as the test above shows, so its colour can be read both times.
        Director::getInstance()->advance(0.1f);
        const Image tiled = frame();
        EXPECT_TRUE(near(at(tiled, 4, 4), still ? kBlue : kRed));
        Director::getInstance()->advance(0.2f);
        EXPECT_TRUE(near(at(frame(), 4, 4), still ? kBlue : kRed)) << "and in the frames after";
    }
}

TEST_F(RenderFixture, SpritesOfOneTextureShareOneGeometryCall) {
    Texture2D* a = makeSolid(kWhite, 4, 4);
    Texture2D* b = makeSolid(kRed, 4, 4);
    // Each sprite has its own position and angle, yet all share one texture and blend mode. At two
    // triangles a sprite, 300 of them give 600 in a single call.
    for (int i = 0; i < 300; ++i) {
        Sprite* s = Sprite::createWithTexture(a);
        s->setPosition(float(i % 60), float(i / 5));
        s->setRotation(float(i));
        scene_->addChild(s);
    }
    frame();
    EXPECT_EQ(renderer_->getDrawCallCount(), 1);
    EXPECT_EQ(renderer_->getTriangleCount(), 600);
    // A change of texture or blend mode starts a new call.
    Sprite* other = Sprite::createWithTexture(b);
    scene_->addChild(other);
    Sprite* glow = Sprite::createWithTexture(b);
    glow->setBlendMode(BlendMode::Additive);
    scene_->addChild(glow);
    frame();
    // The count is for the latest frame, not a running total: one call for the 300 white sprites,
    // one for the new texture and one for the additive sprite, which shares that texture but not
    // its blend mode.
    EXPECT_EQ(renderer_->getDrawCallCount(), 3);
}

TEST_F(RenderFixture, FrameCaptureSavesWhatIsOnScreen) {
    Sprite* s = Sprite::createWithTexture(makeQuadrants());
    s->setPosition(32, 32);
    scene_->addChild(s);
    const std::string path = ::testing::TempDir() + "frame_capture.png";
    // No frame() comes first, so the capture cannot rely on an earlier drawing of this sprite.
    ASSERT_TRUE(renderer_->saveFrame(path));
    Image shot;
    ASSERT_TRUE(shot.loadFromFile(path));
    EXPECT_EQ(shot.getWidth(), kWin);
    EXPECT_TRUE(near(at(shot, 27, 37), kRed));
    EXPECT_TRUE(near(at(shot, 37, 27), kWhite));
    std::remove(path.c_str());
}

TEST_F(RenderFixture, LabelDrawsItsTextAndRedrawsOnlyOnChange) {
    // A white background lets the black text be found by counting dark pixels, whatever the exact
    // shapes of the letters.
    renderer_->setClearColor(Color4B(255, 255, 255, 255));
    Label* label = Label::create("Hi", 32);
    ASSERT_NE(label, nullptr);
    label->setTextColor(Color3B(0, 0, 0));
    label->setPosition(32, 32);
    scene_->addChild(label);
    // The texture and the size are there before any frame is drawn, so a layout can measure a
    // label at once.
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_GT(label->getContentSize().width, 10.f);
    EXPECT_GT(label->getContentSize().height, 10.f);

    const Image img = frame();
    int dark = 0;
    for (int y = 0; y < kWin; ++y)
        for (int x = 0; x < kWin; ++x)
            if (img.getPixel(x, y).r < 100) ++dark;
    EXPECT_GT(dark, 30);

    // Setting the same text, colour and size again must keep this very texture; comparing the
    // pointers shows whether the text was drawn anew.
    Texture2D* before = label->getTexture();
    label->setString("Hi");
    label->setTextColor(Color3B(0, 0, 0));
    label->setFontSize(32);
    EXPECT_EQ(label->getTexture(), before);
    const float narrow = label->getContentSize().width;
    label->setString("Hello");
    EXPECT_NE(label->getTexture(), before);
    EXPECT_GT(label->getContentSize().width, narrow);
    const float oneLine = label->getContentSize().height;
    label->setString("Hello\nthere");
    // A factor of 1.5 tells two lines from one without depending on the line spacing of the font.
    EXPECT_GT(label->getContentSize().height, oneLine * 1.5f);
    // Empty text leaves no texture at all and a size of zero, so callers of getTexture() have to
    // expect null.
    label->setString("");
    EXPECT_EQ(label->getTexture(), nullptr);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

}  // namespace
