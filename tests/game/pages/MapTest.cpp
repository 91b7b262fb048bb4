// The map through the real page and layout: which entries answer, the stage
// each opens, and the taps that must not count.
#include <map>

#include "PagesFixture.h"
#include "core/MapManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUiLayer.h"
#include "pages/MapView.h"
#include "state/TikoLocalManager.h"
#include "support/PingFenView.h"

using engine::Node;

namespace {

// The map page is driven by real touches on its step nodes, and the outcome is read from the
// screen manager's scene, the view's click and close state and the sounds played. SetUp opens the
// entries before it builds the page. A test that changes MapManager or needs a new arrival calls
// build() again, which replaces view and ui, so step nodes are looked up through ui each time and
// not kept.
class MapTest : public PagesFixture {
protected:
    void SetUp() override {
        PagesFixture::SetUp();
        TikoLocalManager::getInstance()->onReadLocal();  // as at start-up: every entry open
        build();
    }
    void build() {
        TikoScreenManager::getInstance()->changeScene(SCENE_MAP, false);
        view = dynamic_cast<MapView*>(page());
        ASSERT_NE(view, nullptr);
        ui = view->getUINode();
        ASSERT_NE(ui, nullptr);
        frames(1);
    }
    Node* step(int tag) const { return child(ui, "step", tag); }
    static CURRENTSCENE scene() { return TikoScreenManager::getInstance()->getCurrentScene(); }

    MapView* view = nullptr;
    Node* ui = nullptr;
};

// A second copy of ditu.csb, read straight from the file, gives the untouched positions: the page
// must hold step 1 where the file has step 3 and the reverse, with step 2 left alone.
TEST_F(MapTest, TheWashAndTheShowTradePlacesAsThePageIsBuilt) {
    Node* layout = TikoReaderManager::getNodeFromStudio("ditu.csb", ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    ASSERT_NE(child(layout, "step", 1), nullptr);
    EXPECT_EQ(step(1)->getPosition(), child(layout, "step", 3)->getPosition());
    EXPECT_EQ(step(3)->getPosition(), child(layout, "step", 1)->getPosition());
    EXPECT_EQ(step(2)->getPosition(), child(layout, "step", 2)->getPosition());
    EXPECT_NE(ui->getActionByTag(TikoReaderManager::kTimelineTag), nullptr);
}

TEST_F(MapTest, EachEntryOpensItsStageBehindTheCover) {
    const std::map<int, CURRENTSCENE> stages = {{1, SCENE_MASK}, {2, SCENE_MAKEHAIR}, {3, SCENE_SHOW}};
    for (const auto& [tag, stage] : stages) {
        SCOPED_TRACE(tag);
        // The turn before ended on a stage with its view closed, so each entry needs a new map.
        build();
        const int clicks = played("click_btn.mp3");
        tap(centreOf(step(tag)));
        EXPECT_EQ(played("click_btn.mp3"), clicks + 1);
        EXPECT_TRUE(view->getIsClose());
        advance(0.25f);
        // The scene must change between 0.25 s and 0.35 s after the tap.
        EXPECT_EQ(scene(), SCENE_MAP);  // the entry squashes first
        advance(0.1f);
        EXPECT_EQ(scene(), stage);
        EXPECT_FLOAT_EQ(step(tag)->getScaleX(), 1.f);
    }
}

// Down and up are sent apart so that getClickNode() can be read while the finger is still down.
TEST_F(MapTest, ClosedEntriesDoNotAnswer) {
    MapManager::resetInstance();  // a map that was never loaded: all six closed
    MapManager::getInstance()->setMapOpen(2, true);
    build();
    for (int tag : {1, 3}) {
        down(centreOf(step(tag)));
        EXPECT_EQ(view->getClickNode(), nullptr) << tag;
        up(centreOf(step(tag)));
    }
    // Longer than the 0.35 s an accepted tap needs, so a late change of scene would show.
    advance(0.5f);
    EXPECT_EQ(scene(), SCENE_MAP);
    EXPECT_FALSE(view->getIsClose());
    tap(centreOf(step(2)));
    advance(0.35f);
    EXPECT_EQ(scene(), SCENE_MAKEHAIR);
}

TEST_F(MapTest, ALiftOutsideTheEntryDoesNothingAndTheMapStaysUsable) {
    down(centreOf(step(2)));
    EXPECT_EQ(view->getClickNode(), step(2));
    // The entry was claimed on the way down; lifting near the window's corner must drop it without
    // closing the view.
    up(engine::Vec2(2, 2));
    advance(0.5f);
    EXPECT_EQ(scene(), SCENE_MAP);
    EXPECT_FALSE(view->getIsClose());
    tap(centreOf(step(1)));
    advance(0.35f);
    EXPECT_EQ(scene(), SCENE_MASK);
}

TEST_F(MapTest, OnlyTheFirstAcceptedTapCounts) {
    tap(centreOf(step(3)));
    // Sent before the first tap's 0.35 s are over; if it counted, the scene would become
    // SCENE_MAKEHAIR.
    tap(centreOf(step(2)));
    advance(0.35f);
    EXPECT_EQ(scene(), SCENE_SHOW);
    advance(0.5f);
    EXPECT_EQ(scene(), SCENE_SHOW);
}

TEST_F(MapTest, EntriesBeyondTheSixAreClosed) {
    for (int id = 1; id <= 6; ++id) EXPECT_TRUE(MapManager::getInstance()->getMap(id).open) << id;
    // Ids just outside 1 to 6, and a negative one, still give an entry carrying the id asked for.
    for (int id : {0, 7, -1}) {
        const MAP_TYPE entry = MapManager::getInstance()->getMap(id);
        EXPECT_EQ(entry.id, id);
        EXPECT_FALSE(entry.open) << id;
    }
}

}  // namespace

namespace {

// Every third arrival on the map offers the rating pop-up, 1 s after the page is built.
TEST_F(MapTest, EveryThirdVisitOffersTheRatingPrompt) {
    // Looks for the pop-up by its class among the direct children of the UI layer.
    auto ratingShown = [] {
        for (Node* n : TikoUiLayer::getInstance()->getChildren())
            if (dynamic_cast<PingFenView*>(n)) return true;
        return false;
    };
    advance(1.1f);  // the first visit, built in SetUp
    EXPECT_FALSE(ratingShown());
    build();
    advance(1.1f);
    EXPECT_FALSE(ratingShown());
    build();
    // With the frame build() steps, this stops just short of 1 s; the next 0.2 s passes it.
    advance(0.9f);
    EXPECT_FALSE(ratingShown());
    advance(0.2f);
    EXPECT_TRUE(ratingShown());
}

}  // namespace
