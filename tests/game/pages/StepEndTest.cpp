// The stage-end balloons: columns, pictures, start places and the two waves'
// timings, with flight times drawn from a known seed.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "PagesFixture.h"
#include "core/TikoMainLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "pages/StepEndView.h"

using engine::Node;

namespace {

// Used twice in SetUp: once to read the flight times ahead, once so that the view draws the same
// ones.
constexpr unsigned kSeed = 7;

// The scale is the smaller of w / 768 and h / 1024: 1080 x 2400 gives min(1.406, 2.344) = 1.406,
// and 1024 x 1024 gives min(1.333, 1) = 1.
struct Window {
    float w, h, scale;  // scale: the 768 x 1024 fit scale
};

// Predicts each balloon's flight by repeating the view's random draws, then checks the real
// balloons against that on a stepped clock. The list of balloons is a copy and each one is
// retained, so they can still be asked for their parent after the view has dropped them; TearDown
// gives those references back.
class StepEndTest : public PagesFixture, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        setWindow(GetParam().w, GetParam().h);
        std::srand(kSeed);
        // One draw a balloon, in order of creation: rand() % 20 + 10 is 10 to 29, so a flight
        // lasts 1.0 to 2.9 s. The view must draw by the same formula and in the same order.
        for (int i = 0; i < StepEndView::kBalloons; ++i) flights.push_back(float(std::rand() % 20 + 10) / 10.f);
        std::srand(kSeed);
        view = StepEndView::create();
        ASSERT_NE(view, nullptr);
        TikoMainLayer::getInstance()->addUINode(view);
        balloons = view->getChildren();
        for (Node* b : balloons) b->retain();  // to look at them after they leave
    }
    void TearDown() override {
        for (Node* b : balloons) b->release();
        PagesFixture::TearDown();
    }
    // Half the drawn height below the bottom edge: a picture 200 high starts at -100 at scale 1.
    static float startY(Node* b) { return -(b->getContentSize().height / 2.f) * GetParam().scale; }
    // Seconds from the start until balloon i is gone; 5 to 9 belong to the second wave and add its
    // delay to their flight.
    float leaves(int i) const { return (i < 5 ? 0.f : StepEndView::kSecondWave) + flights[size_t(i)]; }

    StepEndView* view = nullptr;
    std::vector<Node*> balloons;
    std::vector<float> flights;
};

TEST_P(StepEndTest, TenBalloonsInFiveColumnsJustBelowTheBottom) {
    ASSERT_EQ(balloons.size(), 10u);
    EXPECT_EQ(played("hecai.mp3"), 1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        auto* b = dynamic_cast<engine::Sprite*>(balloons[size_t(i)]);
        ASSERT_NE(b, nullptr);
        const int k = i % 5 + 1;
        // Five columns split the width in six: at 768 they stand at 128, 256, 384, 512 and 640.
        EXPECT_NEAR(b->getPositionX(), GetParam().w / 6.f * float(k), 0.01f);
        EXPECT_GT(b->getContentSize().height, 0.f) << "stepend/qiqiu" << k << ".png is drawn";
        EXPECT_NEAR(b->getPositionY(), startY(b), 0.01f);
        EXPECT_NEAR(b->getScaleX(), GetParam().scale, 1e-4f);
        // balloon i and i + 5 share a picture and a column
        if (i < 5) {
            auto* twin = dynamic_cast<engine::Sprite*>(balloons[size_t(i + 5)]);
            EXPECT_EQ(b->getTexture(), twin->getTexture());
            EXPECT_EQ(b->getPositionX(), twin->getPositionX());
        }
    }
}

TEST_P(StepEndTest, TheSecondWaveLeavesAfterTheFirstAndEachVanishesAtTheTop) {
    // At this moment the first wave has risen and the second has not moved at all.
    advance(0.5f);
    for (int i = 0; i < 10; ++i) {
        if (i < 5)
            EXPECT_GT(balloons[size_t(i)]->getPositionY(), startY(balloons[size_t(i)]) + 1.f) << i;
        else
            EXPECT_FLOAT_EQ(balloons[size_t(i)]->getPositionY(), startY(balloons[size_t(i)])) << i;
    }
    // Each balloon is still on its way just before its flight ends, near the top, and gone just after.
    float now = 0.5f;
    // The clock only runs forward and the two waves can overlap, so balloons are visited by
    // leaving time, not by index.
    std::vector<int> order = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::sort(order.begin(), order.end(), [this](int a, int b) { return leaves(a) < leaves(b); });
    for (int i : order) {
        SCOPED_TRACE(i);
        const float before = leaves(i) - 0.05f;
        // Flights come in tenths of a second, so two balloons may share a leaving time; the clock
        // already stands there for the second, which is passed over.
        if (before > now) {
            advance(before - now);
            now = before;
            ASSERT_EQ(balloons[size_t(i)]->getParent(), view);
            EXPECT_GT(balloons[size_t(i)]->getPositionY(), GetParam().h * 0.85f);
        }
    }
    advance(3.8f - now);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(balloons[size_t(i)]->getParent(), nullptr) << i;
    EXPECT_EQ(view->getParent(), TikoMainLayer::getInstance());  // the empty view stays
}

// Only the tall window has a scale other than 1, so it is the one that shows whether size and
// start height follow the scale.
INSTANTIATE_TEST_SUITE_P(Windows, StepEndTest,
                         ::testing::Values(Window{768, 1024, 1.f}, Window{1080, 2400, 1080.f / 768.f},
                                           Window{1024, 1024, 1.f}));

}  // namespace
