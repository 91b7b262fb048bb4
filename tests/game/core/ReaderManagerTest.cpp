// The layout loader: every scale rule and alignment on the windows the game
// meets (the design window, a tall phone, a square tablet), the narrow
// canvas, and the timeline it starts.
#include "GameFixture.h"

#include <fstream>

#include "core/TikoReaderManager.h"
#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace {

using engine::Node;
using engine::Size;

// A layout whose own canvas (100 x 100) is not the design canvas, with a
// child that the timeline moves from x 0 to x 60 over 60 frames.
const char* kLayout = R"({
  "version": 1, "size": [100, 100], "timeline": {"fps": 60, "duration": 60},
  "children": [{"name": "dot", "position": [0, 0],
                "keys": {"position": [{"frame": 0, "value": [0, 0]}, {"frame": 60, "value": [60, 0]}]}}]
})";
const char* kHalfScale = R"({"version": 1, "scale": 0.5, "children": [{"name": "dot"}]})";

class ReaderManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        std::ofstream(soundDir + "/reader_test.csb") << kLayout;
        std::ofstream(soundDir + "/reader_half.csb") << kHalfScale;
    }
};

struct Case {
    float winW, winH;
    int align, scale;
    float sx, sy;  // expected root scales
    float x, y;    // expected root position
};

// Worked out by hand: 1080 x 2400 gives W / 768 = 1.40625 and H / 1024 = 2.34375;
// 1024 x 1024 gives 4/3 and 1.
const Case kCases[] = {
    // The design window: every rule is 1, every place is (0, 0).
    {768, 1024, ALIGN_CENTER, SCALE_BIG, 1, 1, 0, 0},
    {768, 1024, ALIGN_CENTER, SCALE_SMALL, 1, 1, 0, 0},
    {768, 1024, ALIGN_RIGHT_TOP, SCALE_FULL, 1, 1, 0, 0},
    {768, 1024, ALIGN_CENTER_BOTTOM, SCALE_FULL_X, 1, 1, 0, 0},
    {768, 1024, ALIGN_LEFT_CENTER, SCALE_FULL_Y, 1, 1, 0, 0},
    // Tall phone, contents fit: 1080 x 1440 canvas with 960 points to spare in height.
    {1080, 2400, ALIGN_CENTER, SCALE_SMALL, 1.40625f, 1.40625f, 0, 480},
    {1080, 2400, ALIGN_LEFT_TOP, SCALE_SMALL, 1.40625f, 1.40625f, 0, 960},
    {1080, 2400, ALIGN_CENTER_TOP, SCALE_SMALL, 1.40625f, 1.40625f, 0, 960},
    {1080, 2400, ALIGN_CENTER_BOTTOM, SCALE_SMALL, 1.40625f, 1.40625f, 0, 0},
    {1080, 2400, ALIGN_RIGHT_CENTER, SCALE_SMALL, 1.40625f, 1.40625f, 0, 480},
    {1080, 2400, ALIGN_RIGHT_TOP, SCALE_FULL_X, 1.40625f, 1.40625f, 0, 960},
    // Tall phone, background covers: 1800 x 2400 canvas cropped 720 across.
    {1080, 2400, ALIGN_CENTER, SCALE_BIG, 2.34375f, 2.34375f, -360, 0},
    {1080, 2400, ALIGN_RIGHT_BOTTOM, SCALE_BIG, 2.34375f, 2.34375f, -720, 0},
    {1080, 2400, ALIGN_LEFT_BOTTOM, SCALE_BIG, 2.34375f, 2.34375f, 0, 0},
    {1080, 2400, ALIGN_CENTER_TOP, SCALE_FULL_Y, 2.34375f, 2.34375f, -360, 0},
    // Stretched fills the window exactly, so every place is (0, 0).
    {1080, 2400, ALIGN_CENTER, SCALE_FULL, 1.40625f, 2.34375f, 0, 0},
    {1080, 2400, ALIGN_RIGHT_TOP, SCALE_FULL, 1.40625f, 2.34375f, 0, 0},
    // Square tablet: covering crops equal bands above and below.
    {1024, 1024, ALIGN_CENTER, SCALE_BIG, 4.f / 3.f, 4.f / 3.f, 0, -170.6667f},
    {1024, 1024, ALIGN_LEFT_TOP, SCALE_BIG, 4.f / 3.f, 4.f / 3.f, 0, -341.3333f},
    {1024, 1024, ALIGN_CENTER, SCALE_SMALL, 1, 1, 128, 0},
    {1024, 1024, ALIGN_RIGHT_BOTTOM, SCALE_SMALL, 1, 1, 256, 0},
    {1024, 1024, ALIGN_CENTER_BOTTOM, SCALE_SMALL, 1, 1, 128, 0},
    {1024, 1024, ALIGN_LEFT_CENTER, SCALE_FULL_Y, 1, 1, 0, 0},
    {1024, 1024, ALIGN_CENTER_TOP, SCALE_FULL_X, 4.f / 3.f, 4.f / 3.f, 0, -341.3333f},
    // ALIGN_NONE computes nothing; values outside the tables behave as NONE.
    {1080, 2400, ALIGN_NONE, SCALE_SMALL, 1.40625f, 1.40625f, 0, 0},
    {1080, 2400, 0, SCALE_SMALL, 1.40625f, 1.40625f, 0, 0},
    {1080, 2400, 11, SCALE_SMALL, 1.40625f, 1.40625f, 0, 0},
    {1080, 2400, ALIGN_CENTER, SCALE_NONE, 1, 1, 156, 688},
    {1080, 2400, ALIGN_CENTER, 0, 1, 1, 156, 688},
    {1080, 2400, ALIGN_CENTER, 7, 1, 1, 156, 688},
};

TEST_F(ReaderManagerTest, ScalesAndAlignsTheDesignCanvasNotTheLayoutsOwnSize) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.winW << "x" << c.winH << " align " << c.align << " scale " << c.scale);
        director()->setWinSize(Size(c.winW, c.winH));
        Node* root = TikoReaderManager::getNodeFromStudio("reader_test.csb", static_cast<ALIGNTYPE>(c.align),
                                                          static_cast<SCALETYPE>(c.scale), 768, 1024);
        ASSERT_NE(root, nullptr);
        ASSERT_NE(root->getChildByName("dot"), nullptr);
        EXPECT_NEAR(root->getScaleX(), c.sx, 1e-4);
        EXPECT_NEAR(root->getScaleY(), c.sy, 1e-4);
        EXPECT_NEAR(root->getPositionX(), c.x, 1e-2);
        EXPECT_NEAR(root->getPositionY(), c.y, 1e-2);
        EXPECT_EQ(root->getParent(), nullptr);
    }
}

TEST_F(ReaderManagerTest, KeptLayoutScaleIsUsedForTheAlignment) {
    // SCALE_NONE keeps the file's 0.5, so the canvas is 384 x 512 and sits in the middle.
    director()->setWinSize(Size(1024, 1024));
    Node* root = TikoReaderManager::getNodeFromStudio("reader_half.csb", ALIGN_CENTER, SCALE_NONE, 768, 1024);
    EXPECT_FLOAT_EQ(root->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(root->getPositionX(), 320.f);
    EXPECT_FLOAT_EQ(root->getPositionY(), 256.f);
}

TEST_F(ReaderManagerTest, NarrowCanvasUsesSixEightyByTenTwentyFour) {
    struct Narrow { float w, h; int align, scale; float s, x, y; };
    const Narrow cases[] = {
        {768, 1024, ALIGN_CENTER, SCALE_SMALL, 1.f, 44.f, 0.f},
        {1080, 2400, ALIGN_CENTER, SCALE_SMALL, 1080.f / 680.f, 0.f, (2400.f - 1024.f * 1080.f / 680.f) / 2.f},
        {1024, 1024, ALIGN_RIGHT_TOP, SCALE_SMALL, 1.f, 344.f, 0.f},
        {1080, 2400, ALIGN_CENTER, SCALE_BIG, 2400.f / 1024.f, (1080.f - 680.f * 2400.f / 1024.f) / 2.f, 0.f},
    };
    for (const Narrow& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " align " << c.align << " scale " << c.scale);
        director()->setWinSize(Size(c.w, c.h));
        Node* root = TikoReaderManager::getNodeFromStudio680_1024("reader_test.csb", static_cast<ALIGNTYPE>(c.align),
                                                                 static_cast<SCALETYPE>(c.scale));
        EXPECT_NEAR(root->getScaleX(), c.s, 1e-4);
        EXPECT_NEAR(root->getPositionX(), c.x, 1e-2);
        EXPECT_NEAR(root->getPositionY(), c.y, 1e-2);
    }
}

TEST_F(ReaderManagerTest, MissingFileGivesAnEmptyPlacedNode) {
    director()->setWinSize(Size(1024, 1024));
    Node* root = TikoReaderManager::getNodeFromStudio("no_such_layout.csb", ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(root->getPositionX(), 128.f);
    Node* played = TikoReaderManager::getActionNodeFromStudio("no_such_layout.csb", ALIGN_CENTER, SCALE_SMALL, true);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
}

TEST_F(ReaderManagerTest, TimelinePlaysFromFrameZeroOnceOrLooping) {
    buildRunningScene();
    director()->setWinSize(Size(1080, 2400));
    Node* once = TikoReaderManager::getActionNodeFromStudio("reader_test.csb", ALIGN_CENTER, SCALE_SMALL, false);
    Node* loop = TikoReaderManager::getActionNodeFromStudio("reader_test.csb", ALIGN_CENTER, SCALE_SMALL, true);
    // Placed like the plain loader on the main canvas.
    EXPECT_NEAR(once->getScaleX(), 1.40625f, 1e-4);
    EXPECT_NEAR(once->getPositionY(), 480.f, 1e-2);
    ASSERT_NE(once->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
    ASSERT_NE(loop->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
    scene->addChild(once);
    scene->addChild(loop);
    Node* onceDot = once->getChildByName("dot");
    Node* loopDot = loop->getChildByName("dot");

    frames(30);  // half way: x 30
    EXPECT_NEAR(onceDot->getPositionX(), 30.f, 1.5f);
    EXPECT_NEAR(loopDot->getPositionX(), 30.f, 1.5f);
    frames(45);  // 75 frames: the single play stays on its last frame, the loop is 15 frames into lap two
    EXPECT_FLOAT_EQ(onceDot->getPositionX(), 60.f);
    EXPECT_NEAR(loopDot->getPositionX(), 15.f, 1.5f);
    EXPECT_EQ(once->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
    EXPECT_NE(loop->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
}

}  // namespace
