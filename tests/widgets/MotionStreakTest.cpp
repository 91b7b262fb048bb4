// The streak's strip: one pair of vertices per kept point plus the live head,
// a tail that fades, the minimum segment, and a trail that stays in place.
#include "WidgetFixture.h"
#include "engine/render/MotionStreak.h"

using namespace engine;

namespace {

class StreakTest : public WidgetFixture {
protected:
    MotionStreak* streakAt(const Vec2& start, float minSegment = 1.f) {
        MotionStreak* s = MotionStreak::create(1.f, minSegment, 10.f, Color3B(255, 200, 0), Texture2D::create(8, 8));
        s->setPosition(start);
        scene->addChild(s);
        return s;
    }
    // Moves by step each frame, n frames of 0.25 s.
    void drag(MotionStreak* s, const Vec2& step, int n) {
        for (int i = 0; i < n; ++i) {
            s->setPosition(s->getPosition() + step);
            director()->stepFrame(0.25f);
        }
    }
};

TEST_F(StreakTest, StripFollowsThePathAndItsTailFades) {
    MotionStreak* s = streakAt(Vec2(0, 100));
    director()->stepFrame(0.25f);
    drag(s, Vec2(100, 0), 3);  // points at x = 0, 100, 200, 300
    ASSERT_EQ(s->getPointCount(), 4u);
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0]->vertices;
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(calls[0]->indices.size(), 18u);  // three segments of two triangles
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // A horizontal path: the two edges lie half the stroke width above and below.
        EXPECT_NEAR(v[2 * i].position.x, 100.f * i, 1e-3);
        EXPECT_NEAR(v[2 * i].position.y, 105.f, 1e-3);
        EXPECT_NEAR(v[2 * i + 1].position.y, 95.f, 1e-3);
        EXPECT_EQ(v[2 * i].color.r, 255);
        EXPECT_EQ(v[2 * i].color.g, 200);
        if (i > 0) {
            EXPECT_GT(v[2 * i].color.a, v[2 * i - 2].color.a);  // older is fainter
        }
    }
    EXPECT_EQ(v[0].color.a, 64);   // the oldest point is 0.75 s into its 1 s fade
    EXPECT_EQ(v[6].color.a, 255);  // the head
    EXPECT_EQ(v[0].u, 0.f);
    EXPECT_EQ(v[6].u, 1.f);
}

TEST_F(StreakTest, ShortMovesWaitForTheMinimumSegmentButTheHeadFollows) {
    MotionStreak* s = streakAt(Vec2(0, 0), 10.f);
    director()->stepFrame(0.25f);
    drag(s, Vec2(4, 0), 2);  // 8 points away: no new point yet
    EXPECT_EQ(s->getPointCount(), 1u);
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NEAR(calls[0]->vertices.back().position.x, 8.f, 1e-3);  // the live head
    drag(s, Vec2(4, 0), 1);  // 12 away: kept
    EXPECT_EQ(s->getPointCount(), 2u);
}

TEST_F(StreakTest, StandingStillFadesAwayToNothing) {
    MotionStreak* s = streakAt(Vec2(0, 0));
    director()->stepFrame(0.25f);
    drag(s, Vec2(50, 0), 2);
    EXPECT_EQ(drawScene().triangles().size(), 1u);
    director()->advance(1.1f);
    EXPECT_EQ(s->getPointCount(), 0u);
    EXPECT_TRUE(drawScene().triangles().empty());
}

TEST_F(StreakTest, TrailStaysWhereItWasDrawnWhenTheParentMoves) {
    Node* layer = Node::create();
    scene->addChild(layer);
    MotionStreak* s = MotionStreak::create(1.f, 1.f, 10.f, Color3B::WHITE, nullptr);
    layer->addChild(s);
    director()->stepFrame(0.25f);
    s->setPosition(Vec2(100, 0));
    director()->stepFrame(0.25f);
    layer->setPosition(Vec2(0, 300));  // the head moves with its parent; the old points do not
    RecordingQueue q = drawScene();
    auto calls = q.triangles();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0]->vertices;
    ASSERT_EQ(v.size(), 6u);
    EXPECT_NEAR(v[0].position.x, 0.f, 1e-3);
    EXPECT_NEAR(v[0].position.y, 5.f, 1e-3);
    EXPECT_NEAR((v[4].position.x + v[5].position.x) / 2, 100.f, 1e-3);  // the head, where the streak is now
    EXPECT_NEAR((v[4].position.y + v[5].position.y) / 2, 300.f, 1e-3);
    EXPECT_EQ(calls[0]->texture, nullptr);
}

TEST_F(StreakTest, MissingTextureFileGivesAFlatRibbon) {
    MotionStreak* s = MotionStreak::create(1.f, 1.f, 10.f, Color3B::WHITE, std::string("streak.png"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_TRUE(logged("streak.png"));
}

}  // namespace
