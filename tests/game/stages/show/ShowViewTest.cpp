// The show page through the real page table: the look the salon left shown
// exactly, sparkles at once and every 3 s, the promotion strip at 1.3 s, a
// tap that turns the girl and a drag that moves her, the firework files, and
// a touch that starts on "save" and moves.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "promo/CaiNiXiHuanView.h"
#include "stages/show/PrintScreenManager.h"
#include "stages/show/PrintScreenView.h"
#include "stages/show/ShowView.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// Yields the texture's path, or an empty string when the node is null, is not a Sprite or has no
// texture. A missing picture therefore fails the comparison in the test instead of crashing it.
std::string picture(Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}
// Compares the tail because a texture path may carry the asset folder in front. The size check
// comes first, since the unsigned subtraction would wrap for an s shorter than end.
bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
// Counts direct children whose type is T or derives from it; grandchildren are not searched. The
// layer must not be null.
template <class T>
int countOn(Node* layer) {
    int n = 0;
    for (Node* c : layer->getChildren())
        if (dynamic_cast<T*>(c)) ++n;
    return n;
}

class ShowViewTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        open(768, 1024);
    }
    void TearDown() override {
        // A test here can open the print-screen pop-up, so its manager is dropped before the base
        // fixture goes; the reset waits for a write still running.
        PrintScreenManager::resetInstance();
        GameFixture::TearDown();
    }
    // Returns null if the page that came up is not a ShowView, so callers assert on it first.
    // Anything the page should show from TikoData has to be set before this call.
    ShowView* enter() {
        TikoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
        frames(1);
        return dynamic_cast<ShowView*>(TikoMainLayer::getInstance()->getUINode());
    }
    static Node* girlOf(ShowView* page) { return page->getUINode()->getChildByName("girl"); }
};

TEST_F(ShowViewTest, TheLookTheSalonLeftIsShownExactly) {
    TikoData* data = TikoData::getInstance();
    // Gives neighbouring parts different looks, so a mix-up between parts shows. Part 1 gets
    // length 2, style 3, colour 2; part 3 gets length 1, style 2, colour 6; part 5 gets length 3,
    // style 1, colour 10.
    for (int p = 1; p <= 5; ++p) {
        data->setToufaPart(p, TOUFA_PART{static_cast<TOUFA_CHANGDU>(p % 3 + 1), static_cast<TOUFA_YANGSHI>((p + 1) % 3 + 1),
                                         static_cast<TOUFA_YANSE>(p * 2)});
    }
    data->setSelectRole(2);
    data->setDressLianYiQun(3);
    data->setDressTouShi(2);
    ShowView* page = enter();
    ASSERT_TRUE(page);
    Node* girl = girlOf(page);
    ASSERT_TRUE(girl);
    int hair = 0;
    // Walks the children instead of asking for one by name, so several boxes called "toufa" would
    // all be checked.
    for (Node* box : girl->getChildren()) {
        if (box->getName() != "toufa") continue;
        for (Node* sprite : box->getChildren()) {
            const int part = sprite->getTag();
            if (part < 1 || part > 5) continue;
            SCOPED_TRACE(sprite->getName() + " part " + std::to_string(part));
            // The expected length repeats the formula used when the data was set: for part 4 it is
            // 4 % 3 + 1 = 2, so sprites of length 2 must show and the others must be hidden. The
            // picture below is checked on hidden sprites too.
            EXPECT_EQ(sprite->isVisible(), SaveFaceView::lengthCode(sprite->getName()) == part % 3 + 1);
            EXPECT_TRUE(endsWith(picture(sprite), SaveFaceView::getTouFaUrl(sprite->getName(), part)));
            ++hair;
        }
    }
    // Guards against a loop that found nothing to check: 15 sprites over five parts, an average of
    // three lengths for a part.
    EXPECT_EQ(hair, 15);
    EXPECT_TRUE(endsWith(picture(girl->getChildByName("ren")), "2/3/ren2.png"));
    Node* clothes = girl->getChildByName("yifu");
    ASSERT_TRUE(clothes);
    bool dressed = false;
    // One matching child is enough; the other children of the clothes node may carry any picture.
    for (Node* c : clothes->getChildren()) dressed = dressed || picture(c).find("2/1/yifu3") != std::string::npos;
    EXPECT_TRUE(dressed);
}

TEST_F(ShowViewTest, SparklesComeAtOnceAndEveryThreeSecondsAndThePromotionAtOnePointThree) {
    ShowView* page = enter();
    ASSERT_TRUE(page);
    EXPECT_EQ(countOn<ParticleSystem>(TikoEffectLayer::getInstance()), 1);
    EXPECT_EQ(played(ShowView::kCheer), 1);
    // Stops just short of 1.3 s; the further 0.1 s below carries the clock past it.
    advance(1.25f);
    EXPECT_EQ(countOn<CaiNiXiHuanView>(TikoUiLayer::getInstance()), 0);
    advance(0.1f);
    CaiNiXiHuanView* strip = nullptr;
    for (Node* c : TikoUiLayer::getInstance()->getChildren())
        if (auto* v = dynamic_cast<CaiNiXiHuanView*>(c)) strip = v;
    ASSERT_TRUE(strip);
    // The strip holds the page still until the player closes it; then a sparkle every 3 s.
    page->resumeRecursive(true);
    strip->removeFromParent();
    // Starts with the nodes already on the layer, so the loop records new sparkles and counts each
    // node once, at the step where it first appears.
    std::set<Node*> seen(TikoEffectLayer::getInstance()->getChildren().begin(),
                         TikoEffectLayer::getInstance()->getChildren().end());
    std::vector<float> times;
    for (int step = 1; step <= 150; ++step) {  // 7.5 s in steps of 0.05 s
        advance(0.05f);
        for (Node* c : TikoEffectLayer::getInstance()->getChildren())
            if (dynamic_cast<ParticleSystem*>(c) && seen.insert(c).second) times.push_back(step * 0.05f);
    }
    // Sparkles 3 s apart fit two or three times into 7.5 s. Exactly two means the first came more
    // than 1.5 s into the loop, so the period was not restarted with an immediate sparkle.
    ASSERT_EQ(times.size(), 2u);
    // Times are known to one step of 0.05 s, so the gap may be off by that much; the extra 0.001
    // absorbs float rounding.
    EXPECT_NEAR(times[1] - times[0], ShowView::kSparkleEvery, 0.051f);
}

TEST_F(ShowViewTest, ATapTurnsTheGirlAndADragMovesHerWithoutTurning) {
    ShowView* page = enter();
    ASSERT_TRUE(page);
    Node* girl = girlOf(page);
    const Vec2 on = centreOf(girl->getChildByName("ren"));
    const float facing = girl->getScaleX();
    tap(on);
    EXPECT_FLOAT_EQ(girl->getScaleX(), -facing);
    down(on);
    move(on + Vec2(5, 5));
    // The release is about 13.5 points away in a straight line, so the limit of 10 holds for x and
    // y separately. This second tap turns her back to the first facing.
    up(on + Vec2(9, -10));  // still within 10 points: a tap
    EXPECT_FLOAT_EQ(girl->getScaleX(), facing);
    const Vec2 before = girl->getPosition();
    // Touches are in window points but her position is in her parent's units, hence the division:
    // at a scale of 0.5, a drag of 11 points moves her 22 units.
    const float sx = girl->getParent()->getScaleX();
    down(on);
    move(on + Vec2(6, 0));
    // Passes the limit that the first move of 6 stayed within. The full 11 points must count, not
    // just the part beyond 10.
    move(on + Vec2(11, 0));
    up(on + Vec2(11, 0));
    EXPECT_FLOAT_EQ(girl->getScaleX(), facing);
    EXPECT_NEAR(girl->getPosition().x - before.x, 11.f / sx, 1e-3f);
    EXPECT_NEAR(girl->getPosition().y, before.y, 1e-3f);
}

TEST_F(ShowViewTest, ATouchThatStartsOnSaveAndMovesSavesOnlyWhenReleased) {
    ShowView* page = enter();
    ASSERT_TRUE(page);
    Node* girl = girlOf(page);
    const Vec2 before = girl->getPosition();
    const Vec2 at = centreOf(page->getUINode()->getChildByName("save"));
    down(at);
    // Far enough to be a drag if it had started on the girl, yet she must stay put and no pop-up
    // may open before the release.
    move(at + Vec2(-30, 20));
    EXPECT_EQ(countOn<PrintScreenView>(TikoUiLayer::getInstance()), 0);
    EXPECT_EQ(girl->getPosition().x, before.x);
    up(at + Vec2(-30, 20));
    frames(1);
    EXPECT_EQ(countOn<PrintScreenView>(TikoUiLayer::getInstance()), 1);
}

TEST_F(ShowViewTest, FireworksThreeAndFourStartAtTheTopCentre) {
    // Fourteen inputs go past the seven files, so larger numbers must also land in 1 to 7.
    for (int r = 0; r < 14; ++r) {
        const int n = ShowView::fireworkFor(r);
        SCOPED_TRACE(n);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 7);
        EXPECT_EQ(ShowView::startsAtTopCentre(n), n == 3 || n == 4);
    }
    ShowView* page = enter();
    ASSERT_TRUE(page);
    // The sparkle from entering the page is already on the layer, so the test compares against a
    // count taken before the tap.
    const int before = countOn<ParticleSystem>(TikoEffectLayer::getInstance());
    tapNode(page->getUINode()->getChildByName("lihua"));
    EXPECT_EQ(countOn<ParticleSystem>(TikoEffectLayer::getInstance()), before + 1);
}

}  // namespace
