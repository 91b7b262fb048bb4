// The salon stage through the real page, layouts and asset tree: the hair
// model's picture paths and refreshes, the entry, the six tool actions at the
// engine's fixed step, the tool boxes driven by touches, the lists, the girl
// composer and the confirm step.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "WearTarget.h"
#include "core/TikoButtonLayer.h"
#include "core/LoadingView.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSoundManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "stages/salon/MakeHairListIconView.h"
#include "locks/TikoLockManager.h"
#include "stages/salon/MakeHairLevelIconView.h"
#include "stages/salon/MakeHairLevelView.h"
#include "stages/salon/MakeHairListView.h"
#include "stages/salon/MakeHairManager.h"
#include "stages/salon/MakeHairModelView.h"
#include "stages/salon/MakeHairPingFenView.h"
#include "stages/salon/MakeHairTool1View.h"
#include "stages/salon/MakeHairToolView.h"
#include "stages/salon/MakeHairView.h"
#include "stages/salon/MakeHairYangShiView.h"
#include "stages/salon/MakeHairLevelTable.h"
#include "core/TikoScreenManager.h"
#include "engine/storage/KeyValueStore.h"
#include "state/TikoLocalManager.h"
#include "state/TikoData.h"

using namespace engine;

namespace {

// Each test starts with a fresh salon page on the main layer and then takes one of two routes. It
// can call the page's actions directly on a hair sprite, which needs no tool box, or it can call
// choose(), which answers the mode choice and fills box for the touch-driven tests. The look
// itself lives in the TikoData singleton, so tests set values there, run an action or refresh, and
// compare the data with the sprites and hit areas. Time moves only through advance() and frames(),
// so checks made just before and just after a moment pin down when something happens.
class SalonTest : public GameFixture {
protected:
    // The role is selected and the window sized before the page is created. Fixed touch points
    // used later, such as (20, 560) and (384, 900), are meant for this 768 by 1024 window.
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        director()->setWinSize(Size(768, 1024));
        buildRunningScene();
        TikoData::getInstance()->setSelectRole(1);
        page = MakeHairView::create();
        ASSERT_NE(page, nullptr);
        TikoMainLayer::getInstance()->addChild(page);
    }

    // The mode choice answered with free play (or level play), the box settled on page 1.
    void choose(const char* mode = "free") {
        // Waits out the page's delay before the choice, plus 0.6 s for the pop-up to settle before
        // its button is tapped.
        advance(MakeHairView::kModeDelay + 0.6f);
        Node* button = child(modeView()->getUINode(), mode);
        // An ASSERT in a helper ends only the helper, not the test that called it. After a failure
        // here box is still null, so later errors in the same test are usually a consequence of
        // this one.
        ASSERT_NE(button, nullptr);
        tapNode(button);
        advance(1.f);
        // In level play the tool box does not follow the mode choice directly: a level has to be
        // picked first, and the box comes kToolAfterTarget later. Without this step getToolView()
        // would still be null below.
        if (std::string(mode) == "level") {  // the first level from the list
            ASSERT_NE(levelView(), nullptr);
            pickLevel(0, "icon1");
            advance(MakeHairView::kToolAfterTarget + 0.05f);
        }
        box = page->getToolView();
        ASSERT_NE(box, nullptr);
        advance(3.f);  // the glimpse of every page, back to page 1
    }
    // The page's child of that class (its pop-ups), null when none.
    template <class T>
    T* popUp() const {
        // Looks only at direct children of the page and returns the first one of the class in
        // child order. A pop-up that has left the page therefore gives null, which the tests use
        // to check that it is gone.
        for (Node* c : page->getChildren())
            if (auto* found = dynamic_cast<T*>(c)) return found;
        return nullptr;
    }
    MakeHairModelView* modeView() const { return popUp<MakeHairModelView>(); }

    MakeHairLevelView* levelView() const { return popUp<MakeHairLevelView>(); }
    // A card of the level list ("icon1" left, "icon2" right) in row i.
    Node* levelCard(int row, const char* card) const {
        MakeHairLevelView* list = levelView();
        // No open list and a row past the end both give null, so callers can assert on the card
        // instead of reading outside the icons.
        if (!list || row >= static_cast<int>(list->getIcons().size())) return nullptr;
        return list->getIcons()[static_cast<size_t>(row)]->getChildByName(card);
    }
    // A tap on a card's target picture, as the list hands it to its row.
    void pickLevel(int row, const char* card) const {
        Node* picture = child(levelCard(row, card), "yangshi");
        ASSERT_NE(picture, nullptr);
        // The row gets a point, not a card, so the centre of the picture decides which of its two
        // cards is picked. Calling the row directly also means that it need not be scrolled into
        // view.
        levelView()->getIcons()[static_cast<size_t>(row)]->onClick(where(picture));
    }
    // The stars a card shows, as "123"-style text.
    std::string shownStars(int row, const char* card) const { return starsOf(levelCard(row, card)); }
    // Stops with the list open and no level picked. Unlike choose("level") it leaves box null, so
    // a test that goes on to use the tools has to fetch the box itself.
    void openLevelList() {
        advance(MakeHairView::kModeDelay + 0.6f);
        tapNode(child(modeView()->getUINode(), "level"));
        advance(1.f);
        ASSERT_NE(levelView(), nullptr);
    }

    MakeHairYangShiView* targetView() const { return popUp<MakeHairYangShiView>(); }
    MakeHairPingFenView* resultView() const { return popUp<MakeHairPingFenView>(); }
    // Level 1 styled, confirmed and sprayed: the result opens.
    MakeHairPingFenView* finishLevelOne(void (*change)(TikoData*) = nullptr) {
        choose("level");
        // The data is first made to match level 1, and change then spoils chosen parts of it. The
        // order matters: wearing the target last would undo the change, and both must come before
        // the confirm, which takes the snapshot.
        wearTarget(1);
        if (change) change(TikoData::getInstance());
        page->onSure();
        advance(MakeHairView::kBoxSlideTime + 0.05f);
        // Ends the spray step directly instead of dragging the can. The result opens after another
        // kBoxSlideTime, so this helper returns about 0.01 s into the result's own timeline.
        page->removeTool1();
        advance(MakeHairView::kBoxSlideTime + 0.01f);
        return resultView();
    }
    // The stars the result shows, as "123"-style text.
    static std::string resultStars(MakeHairPingFenView* result) {
        // Collects the numbers of the visible stars rather than a count, so a wrong star shows up
        // too: stars 1 and 2 give "12", stars 2 and 3 would give "23", and none gives an empty
        // text.
        std::string out;
        for (int s = 1; s <= 3; ++s)
            if (result->getChildOfUi("xing" + std::to_string(s))->isVisible()) out += std::to_string(s);
        return out;
    }
    // Takes the card itself, so it also serves a list that is not on this page, as after a
    // restart. A star node that is missing counts as not shown.
    static std::string starsOf(Node* card) {
        std::string out;
        for (int s = 1; s <= 3; ++s)
            if (Node* star = child(child(card, "xing"), "xing" + std::to_string(s)); star && star->isVisible())
                out += std::to_string(s);
        return out;
    }

    Node* ui() const { return page->getUINode(); }
    // The hair sprite of a part at a length ("duan", "zhong", "chang").
    Sprite* hair(int part, const std::string& length) const {
        Sprite* found = nullptr;
        // The five parts use the same three sprite names, so tag and name are both needed to
        // single out one sprite. The first match is kept, and null means that the page has no such
        // sprite.
        page->forEachHair([&](Node* h) {
            if (!found && h->getTag() == part && h->getName() == length) found = dynamic_cast<Sprite*>(h);
        });
        return found;
    }
    // Returns the first visible length, shortest first, and null while a style show hides the
    // hair. If two lengths were visible it would report just the shorter, so a test for exactly
    // one has to count for itself.
    Sprite* visibleHair(int part) const {
        for (const char* length : {"duan", "zhong", "chang"})
            if (Sprite* h = hair(part, length); h && h->isVisible()) return h;
        return nullptr;
    }
    Node* area(int part, const std::string& name) const { return child(child(ui(), "hit"), name, part); }
    // Each name is followed by a blank, hence expected values such as "chang_hit ". Two visible
    // areas would give a longer text, so one comparison checks both which area is visible and that
    // it is the only one.
    std::string visibleAreas(int part) const {
        std::string out;
        for (Node* a : child(ui(), "hit")->getChildren())
            if (a->getTag() == part && a->isVisible()) out += a->getName() + " ";
        return out;
    }
    static int loops(const std::string& file) {
        int n = 0;
        for (const auto& loop : TikoSoundManager::getInstance()->getLoopEffects()) n += loop.name == file ? 1 : 0;
        return n;
    }
    // Tests compare texture pointers with this result. That relies on the cache handing out the
    // same texture for the same file, so an equal pointer means that the sprite shows that very
    // picture.
    static Texture2D* picture(const std::string& file) { return TextureCache::getInstance().addImage(file); }
    Node* tool(const std::string& name) const { return toolOf(box, name); }
    void showPage(int p) { showToolPage(box, p); }
    Vec2 lift(const std::string& name) {
        Node* t = tool(name);
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions that return
        // void. The zero point returned for a missing tool just keeps the test running to its next
        // check.
        EXPECT_NE(t, nullptr) << name;
        return t ? liftTool(t) : Vec2();
    }
    // The finger that puts the tool's working end on target.
    Vec2 fingerFor(const std::string& name, const Vec2& target) const {
        // The dragged copy supplies the size and scale, so the tool must be lifted before this is
        // called. k1 and k2 give the working end's offset from the finger as fractions of the
        // copy: a k1 of 0.5 on a copy 100 wide at scale 1 puts the finger 50 left of the target.
        auto* copy = dynamic_cast<Sprite*>(dropView());
        const MakeHairToolView::Tool* row = MakeHairToolView::findTool(name);
        // Without a copy or a table row the offset is unknown, and the finger goes to the target
        // itself.
        if (!copy || !row) return target;
        return target - Vec2(row->k1 * copy->getContentSize().width * copy->getScaleX(),
                             row->k2 * copy->getContentSize().height * copy->getScaleY());
    }
    // A whole drop of a tool with its working end on target.
    void drop(const std::string& name, const Vec2& target) {
        // The lift must come first, since fingerFor() measures the copy that the lift creates.
        lift(name);
        const Vec2 at = fingerFor(name, target);
        move(at);
        up(at);
    }
    int pageOf(const std::string& name) const {
        // Pages are numbered from 1 in the container's child order, the numbering showPage()
        // takes. 0 means that no page holds the tool.
        int p = 1;
        for (Node* group : box->getToolContainer()->getChildren()) {
            if (child(group, name)) return p;
            ++p;
        }
        return 0;
    }
    void dropOnPart(const std::string& name, int part) {
        showPage(pageOf(name));
        // The area's name is built from the length now in sight, for example "zhong" gives
        // "zhong_hit", so a second drop after a cut aims at the new area. One of the part's
        // sprites must be visible, so let a style show finish first.
        drop(name, centreOf(area(part, visibleHair(part)->getName() + "_hit")));
    }

    MakeHairView* page = nullptr;
    // Null until choose() or the test itself sets it. tool(), showPage() and the drop helpers all
    // work on this box.
    MakeHairToolView* box = nullptr;
};

// --- The hair model ----------------------------------------------------------------------

TEST_F(SalonTest, PicturePathsFollowLengthPartStyleAndColour) {
    struct Case {
        const char* name;
        int part, style, colour;
        const char* path;
    };
    // Parts 1 to 4 have a folder per length, with youqian for parts 1 and 2 and youhou for 3 and
    // 4, while part 5 has its own folder and the length in the file name. Styles 1, 2 and 3 become
    // zhi, da and xiao, and the colour comes last: duan, part 3, style 2, colour 12 gives
    // 3/duan/youhou_da12.png.
    const Case cases[] = {
        {"chang", 1, 1, 1, "3/chang/youqian_zhi1.png"},  // the entry state
        {"chang", 2, 1, 1, "3/chang/youqian_zhi1.png"},  // parts 1 and 2 alike
        {"chang", 3, 1, 1, "3/chang/youhou_zhi1.png"},
        {"chang", 4, 1, 1, "3/chang/youhou_zhi1.png"},
        {"chang", 5, 1, 1, "3/hou/chang_zhi1.png"},
        {"duan", 3, 2, 12, "3/duan/youhou_da12.png"},
        {"zhong", 5, 3, 5, "3/hou/zhong_xiao5.png"},
        {"chang", 2, 1, 10, "3/chang/youqian_zhi10.png"},  // two digits
        {"chang", 4, 2, 7, "3/chang/youhou_da7.png"},
        {"long", 1, 1, 1, ""},  // a bad name
        {"chang", 0, 1, 1, ""}, // a bad tag
        {"chang", 6, 1, 1, ""},
        {"chang", 2, 4, 1, ""},  // a bad style
        {"chang", 2, 0, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " part " + std::to_string(c.part));
        // The bad rows pass through these setters as well, so parts 0 and 6 and styles 0 and 4
        // must be tolerated here and give an empty path below.
        SaveFaceView::setHairStyle(c.part, c.style);
        SaveFaceView::setHairColour(c.part, c.colour);
        EXPECT_EQ(SaveFaceView::getTouFaUrl(c.name, c.part), c.path);
    }
}

TEST_F(SalonTest, EntryShowsLongStraightHairAndOnlyTheLongHitAreas) {
    for (int part = 1; part <= 5; ++part) {
        SCOPED_TRACE(part);
        EXPECT_EQ(visibleHair(part), hair(part, "chang"));
        EXPECT_FALSE(hair(part, "zhong")->isVisible());
        EXPECT_FALSE(hair(part, "duan")->isVisible());
        EXPECT_EQ(visibleAreas(part), "chang_hit ");
        // The layout already shows the entry pictures: the salon does not refresh textures on entry.
        EXPECT_EQ(hair(part, "chang")->getTexture(), picture(page->getTouFaUrl(hair(part, "chang"))));
    }
    EXPECT_FALSE(child(ui(), "sure")->isVisible());
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());
}

TEST_F(SalonTest, EntryResetsTheLookWhateverCameBefore) {
    TikoData* d = TikoData::getInstance();
    d->setDressErHuan(4);
    d->setToufaChangDu3(1);
    d->setToufaYanSe5(9);
    // The values above were changed after the fixture's page had been created, so it takes a
    // second page to show that creating one resets them. The layers must agree with the data: 0
    // earrings means an empty holder, dress 1 means one sprite.
    MakeHairView* again = MakeHairView::create();
    TikoMainLayer::getInstance()->addChild(again);
    EXPECT_EQ(d->getDressErHuan(), 0);
    EXPECT_EQ(d->getDressLianYiQun(), 1);
    EXPECT_EQ(d->getToufaChangDu3(), 3);
    EXPECT_EQ(d->getToufaYanSe5(), 1);
    EXPECT_EQ(child(again->getUINode(), "erhuan")->getChildrenCount(), 0u);
    EXPECT_EQ(child(again->getUINode(), "yifu")->getChildrenCount(), 1u);
}

TEST_F(SalonTest, TheModeChoiceComesAfterOnePointFiveSecondsAndTakesOneChoice) {
    // 1.45 s is just before the choice and 1.55 s just after it, which brackets the 1.5 s delay.
    advance(1.45f);
    EXPECT_EQ(modeView(), nullptr);
    EXPECT_EQ(page->getToolView(), nullptr);
    advance(0.1f);
    ASSERT_NE(modeView(), nullptr);
    advance(0.5f);
    Node* free = child(modeView()->getUINode(), "free");
    // Three quick taps, the last on the other button. Only the first may count, which shows in the
    // mode staying 0 and in the click sound having played once.
    tapNode(free);
    tapNode(free);
    tapNode(child(modeView()->getUINode(), "level"));
    EXPECT_EQ(TikoData::getInstance()->getSelectModel(), 0);
    EXPECT_EQ(played("doudou.mp3"), 1);
    advance(1.f);
    EXPECT_EQ(modeView(), nullptr);
    ASSERT_NE(page->getToolView(), nullptr);
    EXPECT_EQ(hostCalls("showInterstial"), 1);
    EXPECT_TRUE(child(ui(), "sure")->isVisible());
    EXPECT_EQ(page->getToolView()->getMaxPage(), MakeHairToolView::kFreePages);
}

TEST_F(SalonTest, LevelPlayOpensTheFivePageBox) {
    choose("level");
    EXPECT_EQ(TikoData::getInstance()->getSelectModel(), 1);
    EXPECT_EQ(box->getMaxPage(), MakeHairToolView::kLevelPages);
}

// --- Level list ----------------------------------------------------------------------------------------------

TEST_F(SalonTest, TheLevelListShowsStoredStarsAndPadlocksTheLastFour) {
    // Scores are stored before the list is opened, so that its cards are built from them. A score
    // of 2 shows as "12" and a score of 3 as "123".
    MakeHairManager::getInstance()->setScore(3, 2);
    MakeHairManager::getInstance()->setScore(12, 3);
    const int interstitials = hostCalls("showInterstial");
    openLevelList();
    EXPECT_EQ(hostCalls("showInterstial"), interstitials + 1);
    ASSERT_EQ(levelView()->getIcons().size(), 6u);
    EXPECT_EQ(shownStars(1, "icon1"), "12");   // level 3
    EXPECT_EQ(shownStars(1, "icon2"), "");     // level 4, never scored
    EXPECT_EQ(shownStars(5, "icon2"), "123");  // level 12
    for (int level = 1; level <= 12; ++level) {
        // Levels sit two to a row, odd ones left and even ones right. Level 3 is row (3 - 1) / 2 =
        // 1, "icon1", and level 12 is row 5, "icon2".
        Node* picture = child(levelCard((level - 1) / 2, level % 2 ? "icon1" : "icon2"), "yangshi");
        ASSERT_NE(picture, nullptr) << level;
        EXPECT_EQ(picture->getTag(), level);
        EXPECT_EQ(TikoLockManager::getInstance()->getNodeIsLock(picture), level >= 9) << level;
    }
}

TEST_F(SalonTest, APickOnTheLevelListSetsTheLevelAndTheListLeaves) {
    struct Case {
        int row;
        const char* card;
        int level;
        int sounds;
    };
    // The level follows from row and card: row 2 holds levels 5 and 6, row 0 starts with level 1.
    // The expected click sounds differ between the picks, so they are part of the table and are
    // measured as a difference.
    const Case cases[] = {{2, "icon2", 6, 0}, {2, "icon1", 5, 1}, {0, "icon1", 1, 1}};
    openLevelList();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        if (!levelView()) {  // each pick takes the list away: a new one for the next
            page->addSUINode(MakeHairLevelView::create(), ADD_UI_NODE);
            advance(0.6f);
        }
        MakeHairLevelView* list = levelView();
        ASSERT_NE(list, nullptr);
        const int before = played("doudou.mp3");
        pickLevel(c.row, c.card);
        EXPECT_EQ(TikoData::getInstance()->getSelectHair(), c.level);
        EXPECT_EQ(played("doudou.mp3") - before, c.sounds);
        // The list goes in two stages: it is hidden at the pick itself but stays a child of the
        // page until kRemoveDelay has passed. Between the two, levelView() still finds it.
        EXPECT_FALSE(list->isVisible());
        advance(MakeHairLevelIconView::kRemoveDelay + 0.05f);
        EXPECT_EQ(levelView(), nullptr);
    }
    advance(MakeHairView::kToolAfterTarget);
    EXPECT_NE(page->getToolView(), nullptr);
}

TEST_F(SalonTest, ALockedLevelStartsTheUnlockAndKeepsTheList) {
    TikoLockManager::getInstance()->setRewardVideoSuccess(true);
    // A value other than 10 is stored beforehand, so that a locked pick which got through would
    // show in the data.
    TikoData::getInstance()->setSelectHair(3);
    openLevelList();
    const int videos = hostCalls("showRewardVideo");
    pickLevel(4, "icon2");  // level 10
    EXPECT_EQ(TikoData::getInstance()->getSelectHair(), 3);
    EXPECT_EQ(hostCalls("showRewardVideo"), videos + 1);
    // Gives a wrongly accepted pick time to take the list away and bring the tool box before both
    // are checked.
    advance(1.f);
    ASSERT_NE(levelView(), nullptr);
    EXPECT_TRUE(levelView()->isVisible());
    EXPECT_EQ(page->getToolView(), nullptr);
}

TEST_F(SalonTest, TheLengthRefreshTouchesOnlyItsPart) {
    // Lengths are stored as 1 for duan, 2 for zhong and 3 for chang, so part 2 goes from long to
    // medium here.
    TikoData::getInstance()->setToufaChangDu2(2);
    TikoData::getInstance()->setToufaChangDu4(1);  // not refreshed: stays as shown
    page->onTouFaChangDu(2);
    EXPECT_TRUE(hair(2, "zhong")->isVisible());
    EXPECT_FALSE(hair(2, "chang")->isVisible());
    EXPECT_FALSE(hair(2, "duan")->isVisible());
    EXPECT_TRUE(hair(4, "chang")->isVisible());
    EXPECT_FALSE(hair(4, "duan")->isVisible());
}

TEST_F(SalonTest, TheTextureRefreshChangesAllThreeSpritesHiddenOnesToo) {
    SaveFaceView::setHairStyle(3, 3);
    SaveFaceView::setHairColour(3, 6);
    // Hidden sprites are refreshed along with the visible one, so that a later length change
    // brings up a sprite that already has the right style and colour. Part 4 uses the same file
    // names as part 3 but must keep its entry picture.
    page->onTouFaXiaoJuan(3);
    EXPECT_EQ(hair(3, "chang")->getTexture(), picture("3/chang/youhou_xiao6.png"));
    EXPECT_EQ(hair(3, "zhong")->getTexture(), picture("3/zhong/youhou_xiao6.png"));
    EXPECT_EQ(hair(3, "duan")->getTexture(), picture("3/duan/youhou_xiao6.png"));
    EXPECT_EQ(hair(4, "chang")->getTexture(), picture("3/chang/youhou_zhi1.png"));
}

TEST_F(SalonTest, CutCutGrowGrowMovesTheHitAreaOfOnePartOnly) {
    const char* expected[] = {"zhong_hit ", "duan_hit ", "zhong_hit ", "chang_hit "};
    const bool grows[] = {false, false, true, true};
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        // Fetched again in every step, because each change brings another sprite into sight. The
        // length runs 3, 2, 1, 2, 3, so the part ends where it began.
        Sprite* h = visibleHair(2);
        if (grows[step]) page->addShengFaShuiAction(h);
        else page->addJianDaoAction(h);
        // The hit area moves only when the tool's show is over, so the check has to wait a little
        // longer than kMoveToolTime.
        advance(MakeHairView::kMoveToolTime + 0.05f);
        EXPECT_EQ(visibleAreas(2), expected[step]);
        for (int other : {1, 3, 4, 5}) EXPECT_EQ(visibleAreas(other), "chang_hit ") << other;
    }
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu2(), 3);
}

// --- The six actions ---------------------------------------------------------------------------

TEST_F(SalonTest, ScissorsChangeTheDataAtTheDropAndTheLayersAfterOneSecond) {
    page->addJianDaoAction(hair(1, "chang"));
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu1(), 2);
    // The length in the data has already changed, but sprite and hit area must still be the old
    // ones at 0.98 s. The step to 1.02 s then shows the change falling at one second.
    advance(0.98f);
    EXPECT_TRUE(hair(1, "chang")->isVisible());
    EXPECT_EQ(visibleAreas(1), "chang_hit ");
    advance(0.04f);
    EXPECT_TRUE(hair(1, "zhong")->isVisible());
    EXPECT_FALSE(hair(1, "chang")->isVisible());
    EXPECT_EQ(visibleAreas(1), "zhong_hit ");
}

TEST_F(SalonTest, ScissorsOnShortHairAndGrowthWaterOnLongHairOnlyPlayTheirShow) {
    // Short hair is set up by hand in three places that have to agree: the data, the visible
    // sprite and the hit area. Passing the medium sprite with false moves the area one step
    // shorter, to the short one.
    TikoData::getInstance()->setToufaChangDu5(1);
    page->onTouFaChangDu(5);
    page->onChangeHit(hair(5, "zhong"), false);
    page->addJianDaoAction(hair(5, "duan"));
    page->addShengFaShuiAction(hair(4, "chang"));
    // Both shows run at once on different parts, each with its own loop sound. The check at the
    // end makes sure that neither loop is left playing when the shows are over.
    EXPECT_EQ(loops("jiandao.mp3"), 1);
    EXPECT_EQ(loops("penshui.mp3"), 1);
    advance(1.1f);
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu5(), 1);
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu4(), 3);
    EXPECT_TRUE(hair(5, "duan")->isVisible());
    EXPECT_TRUE(hair(4, "chang")->isVisible());
    EXPECT_EQ(visibleAreas(5), "duan_hit ");
    EXPECT_TRUE(TikoSoundManager::getInstance()->getLoopEffects().empty());
}

TEST_F(SalonTest, FallingHairTakesThePartsColour) {
    SaveFaceView::setHairColour(2, 4);
    page->addJianDaoAction(hair(2, "chang"));
    ParticleSystem* fall = nullptr;
    // The particles are not direct children of the page's layout but sit inside a node that the
    // action adds, so the search goes one level deeper.
    for (Node* c : ui()->getChildren())
        for (Node* g : c->getChildren())
            if (auto* p = dynamic_cast<ParticleSystem*>(g)) fall = p;
    ASSERT_NE(fall, nullptr);
    EXPECT_EQ(fall->getTexture(), picture("2/diaofa4.png"));
}

TEST_F(SalonTest, TheStraightenerOnPartThreePlaysMirroredFromTheBigCurls) {
    SaveFaceView::setHairStyle(3, 2);
    // Puts the big-curl pictures on the sprites. Setting the style alone changes only the data,
    // and the show is meant to start from what is in sight.
    page->onTouFaDaJuan(3);
    Sprite* h = hair(3, "chang");
    page->addZhiFaBanAction(h);
    EXPECT_EQ(TikoData::getInstance()->getToufaYangShi3(), 1);
    Node* holder = child(h->getParent(), "toufa_animate_3");
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    Node* show = holder->getChildren().front();
    EXPECT_EQ(show->getScaleX(), -1.f);
    // The data already says straight at this point, but the show must still open with the old
    // curls. The hair sprite is hidden meanwhile, as the show takes its place.
    EXPECT_EQ(dynamic_cast<Sprite*>(child(show, "toufa"))->getTexture(), picture("3/chang/youhou_da1.png"));
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(MakeHairView::animationFile(h, "zhi1"), "dh/chang/youhou_zhi1.csb");
    // At 1.68 s the hidden sprite still has the curly picture. By 1.72 s the straight picture, the
    // sprite's visibility and the emptied holder must all have come together, or the hair would be
    // missing or doubled for a moment.
    advance(1.68f);
    EXPECT_EQ(h->getTexture(), picture("3/chang/youhou_da1.png"));
    advance(0.04f);
    EXPECT_TRUE(h->isVisible());
    EXPECT_EQ(h->getTexture(), picture("3/chang/youhou_zhi1.png"));
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(SalonTest, AnimationFilesByLengthPartGroupAndTool) {
    struct Case {
        const char* length;
        int part;
        const char* suffix;
        const char* file;
    };
    // Built like the picture paths: a folder per length for parts 1 to 4, and a shared folder for
    // part 5 with the length in the file name. The tool's suffix closes the name.
    for (const Case& c : {Case{"chang", 2, "da1", "dh/chang/youqian_da1.csb"},
                          Case{"zhong", 4, "xiao1", "dh/zhong/youhou_xiao1.csb"},
                          Case{"duan", 5, "yanse", "dh/hou/duan_yanse.csb"},
                          Case{"duan", 1, "zhi1", "dh/duan/youqian_zhi1.csb"}}) {
        EXPECT_EQ(MakeHairView::animationFile(hair(c.part, c.length), c.suffix), c.file);
    }
}

TEST_F(SalonTest, TheDyeingMachineKeepsTheHairInSightAndColoursAllLengths) {
    TikoData::getInstance()->setYanSe(9);
    Sprite* h = hair(4, "chang");
    page->addRanSeJiAction(h);
    EXPECT_EQ(TikoData::getInstance()->getToufaYanSe4(), 9);
    // Checks the sprite every 0.1 s up to 1.7 s, since a dye show, unlike the straightener's, must
    // not hide the hair even for a while. The pictures are compared at 1.75 s, when the show is
    // over.
    for (int i = 0; i < 17; ++i) {
        advance(0.1f);
        EXPECT_TRUE(h->isVisible());
    }
    advance(0.05f);
    for (const char* length : {"chang", "zhong", "duan"})
        EXPECT_EQ(hair(4, length)->getTexture(), picture(std::string("3/") + length + "/youhou_zhi9.png")) << length;
}

TEST_F(SalonTest, ALengthChangeDuringAStyleShowLeavesOneSpriteInSight) {
    Sprite* h = hair(2, "chang");
    page->addDaJuanFaQiAction(h);
    // The cut ends after one second, while the curl is still playing. The end of the curl must
    // then bring back the medium sprite that the data asks for, not the long one it started from,
    // and that sprite must already be curled.
    page->addJianDaoAction(h);  // the hidden long sprite, cut while it curls
    advance(2.f);
    // Counted by hand because visibleHair() stops at the first visible length and would miss a
    // second one.
    int shown = 0;
    for (const char* length : {"duan", "zhong", "chang"}) shown += hair(2, length)->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(hair(2, "zhong")->isVisible());
    EXPECT_EQ(hair(2, "zhong")->getTexture(), picture("3/zhong/youqian_da1.png"));
}

// --- Tool boxes ------------------------------------------------------------------------------------

TEST_F(SalonTest, ScissorsDroppedByTheirTipCutThePartUnderIt) {
    choose();
    dropOnPart("jiandao", 2);
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu2(), 2);
    EXPECT_FALSE(dropView() && dropView()->isVisible()) << "the copy flies home unseen";
    // Lets the one-second cut finish. Only then is the medium sprite visible, and dropOnPart()
    // picks its area by that.
    advance(1.1f);
    dropOnPart("jiandao", 2);  // now over the visible medium area
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu2(), 1);
    for (int other : {1, 3, 4, 5}) EXPECT_EQ(visibleAreas(other), "chang_hit ");
}

TEST_F(SalonTest, OverlappingHitAreasTheFirstInChildOrderWins) {
    choose();
    Node* first = area(1, "chang_hit");
    Node* later = area(4, "chang_hit");
    // Part 4's area is laid exactly over part 1's, so the tip is inside both and only the child
    // order can decide.
    later->setPosition(first->getPosition());
    later->setContentSize(first->getContentSize());
    drop("jiandao", centreOf(first));
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu1(), 2);
    EXPECT_EQ(TikoData::getInstance()->getToufaChangDu4(), 3);
}

TEST_F(SalonTest, ADropOutsideEveryAreaChangesNothingAndFliesHomeInSight) {
    choose();
    lift("zhifaban");
    // The copy is remembered before the release, so that the same node can be checked while it
    // flies home.
    Node* copy = dropView();
    move(Vec2(20, 560));
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(visibleHair(p)->getColor().r, 255);
    up(Vec2(20, 560));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isVisible());
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(SaveFaceView::getHairPart(p).yangShi, 1);
    advance(0.5f);
    EXPECT_TRUE(tool("zhifaban")->isVisible());
}

TEST_F(SalonTest, ThePartUnderTheTipIsGreyWhileDragging) {
    choose();
    lift("jiandao");
    // Aims the tip and not the finger, because the tip decides which part turns grey. Grey shows
    // as a red value below 255.
    move(fingerFor("jiandao", centreOf(area(5, "chang_hit"))));
    EXPECT_LT(hair(5, "chang")->getColor().r, 255);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(hair(p, "chang")->getColor().r, 255) << p;
    // This point lies outside every hit area, so the release must clear the tint without starting
    // a cut.
    up(Vec2(20, 560));
    EXPECT_EQ(hair(5, "chang")->getColor().r, 255);
}

TEST_F(SalonTest, TapsOpenTheListsAndTheClothesToolLifts) {
    choose();
    showPage(pageOf("yifu"));
    Node* yifu = tool("yifu");
    const float y = yifu->getPositionY();
    // The two sounds are counted together, as one tap is expected to play one of the kit's and one
    // of the box's.
    const int clicks = played("click_btn.mp3") + played("doudou.mp3");
    tapNode(yifu);
    EXPECT_EQ(played("click_btn.mp3") + played("doudou.mp3") - clicks, 2) << "the kit's and the box's";
    advance(0.3f);
    EXPECT_FLOAT_EQ(yifu->getPositionY(), y + 30.f);
    EXPECT_EQ(page->getListView()->getCurrentList(), MAKE_HAIR_LIST_YIFU);
    EXPECT_TRUE(page->getListView()->isVisible());

    showPage(1);
    tapNode(tool("jiandao"));  // only resets the box
    EXPECT_FLOAT_EQ(yifu->getPositionY(), y);
    EXPECT_EQ(page->getListView()->getCurrentList(), MAKE_HAIR_LIST_NONE) << "the page change hid the list";
}

TEST_F(SalonTest, TheSprayEndsTheStageWhereverItIsLetGo) {
    choose();
    tapNode(child(ui(), "sure"));
    // Right after the tap the box may still be visible, but then it must be moving. A box that is
    // both visible and idle would mean that the confirm had not started its slide.
    EXPECT_FALSE(box->isVisible() && box->getNumberOfRunningActions() == 0);
    advance(0.6f);
    MakeHairTool1View* spray = page->getTool1View();
    ASSERT_NE(spray, nullptr);
    EXPECT_FALSE(box->isVisible());
    Node* can = nullptr;
    for (Node* group : spray->getToolContainer()->getChildren()) can = child(group, "dingxingji");
    ASSERT_NE(can, nullptr);
    const Vec2 at = where(can);
    down(at);
    move(Vec2(700, 980));
    up(Vec2(700, 980));
    // The next button waits for the spray box to slide away, so it must still be hidden at the
    // moment of release.
    EXPECT_FALSE(TikoButtonLayer::getInstance()->getNextVisible());
    advance(0.6f);
    EXPECT_TRUE(TikoButtonLayer::getInstance()->getNextVisible());
    EXPECT_FALSE(spray->isVisible());
}

TEST_F(SalonTest, TheBoxesSlideOnConfirm) {
    choose();
    const Vec2 boxHome = box->getPosition();
    page->onSure();
    MakeHairTool1View* spray = page->getTool1View();
    ASSERT_NE(spray, nullptr);
    const Vec2 sprayHome = Vec2(0, 0);
    // The spray box starts 300 below its home and rises while the tool box drops by 500. Both
    // slides take half a second, so 0.51 s finds them at their ends.
    EXPECT_FLOAT_EQ(spray->getPositionY(), sprayHome.y - 300.f);
    advance(0.51f);
    EXPECT_FLOAT_EQ(spray->getPositionY(), sprayHome.y);
    EXPECT_FLOAT_EQ(box->getPositionY(), boxHome.y - 500.f);
    EXPECT_FALSE(box->isVisible());
}

// --- Lists ------------------------------------------------------------------------------------------

TEST_F(SalonTest, AListAskedTwiceIsBuiltOnceAndRebuiltAfterListOne) {
    choose();
    MakeHairListView* list = page->getListView();
    list->onAddList(MAKE_HAIR_LIST_YIFU);
    ASSERT_EQ(list->getIcons().size(), 13u);
    // The icon's address serves as the mark of a rebuild: the same pointer after a repeated
    // request means that the list was kept.
    TikoListIconView* first = list->getIcons()[1];
    list->onAddList(MAKE_HAIR_LIST_YIFU);
    EXPECT_EQ(list->getIcons()[1], first);
    list->onAddList(MAKE_HAIR_LIST_NONE);
    list->onAddList(MAKE_HAIR_LIST_YIFU);
    EXPECT_NE(list->getIcons()[1], first);
    list->onAddList(MAKE_HAIR_LIST_FUSE);
    EXPECT_EQ(list->getIcons().size(), 4u);
    EXPECT_EQ(list->getIcons()[0]->getIconNum(), 0);
    EXPECT_EQ(list->getIcons()[3]->getIconName(), "neigou_icon_makeup_fendihe");
    // Steps through the list values by number, so the lists between YIFU and YANSE must stay
    // consecutive in the enum. Each has the icon for "nothing" at 0 and twelve items after it.
    for (int l = MAKE_HAIR_LIST_YIFU; l <= MAKE_HAIR_LIST_YANSE; ++l) {
        list->onAddList(static_cast<MAKE_HAIR_LIST>(l));
        EXPECT_EQ(list->getIcons().size(), 13u) << l;
        // rfind with position 0 tests whether the name starts with the prefix. Item 7 is the last
        // with the plain prefix and item 8 the first with the other one.
        EXPECT_EQ(list->getIcons()[7]->getIconName().rfind("icon_makeup_", 0), 0u);
        EXPECT_EQ(list->getIcons()[8]->getIconName().rfind("neigou_", 0), 0u);
    }
}

TEST_F(SalonTest, EarringsLandAfterTheFlyInAndClearTakesThemOffAtOnce) {
    choose();
    MakeHairListView* list = page->getListView();
    list->onAddList(MAKE_HAIR_LIST_ERHUAN);
    Node* holder = child(ui(), "erhuan");
    list->getIcons()[5]->onClick(Vec2());
    EXPECT_EQ(TikoData::getInstance()->getDressErHuan(), 5);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    // The data changes at the click, but the sprite waits for the icon to fly in. Checks at 0.58 s
    // and 0.62 s bracket a landing at about 0.6 s.
    advance(0.58f);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    const int sparkles = played("dress.mp3");
    advance(0.04f);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    EXPECT_EQ(dynamic_cast<Sprite*>(holder->getChildren().front())->getTexture(), picture("2/1/erhuan5.png"));
    EXPECT_EQ(played("dress.mp3"), sparkles + 1);
    // Icon 0 takes the earrings off with nothing to fly in, so the holder is empty at once and the
    // dress sound count stays the same.
    list->getIcons()[0]->onClick(Vec2());
    EXPECT_EQ(TikoData::getInstance()->getDressErHuan(), 0);
    EXPECT_EQ(holder->getChildrenCount(), 0u);
    EXPECT_EQ(played("dress.mp3"), sparkles + 1);
}

TEST_F(SalonTest, ADyeColourReachesTheNextDyeAndMakesTheMachineHop) {
    choose();
    MakeHairListView* list = page->getListView();
    list->onAddList(MAKE_HAIR_LIST_YANSE);
    list->getIcons()[9]->onClick(Vec2());
    EXPECT_EQ(TikoData::getInstance()->getYanSe(), 9);
    // Picking a colour only loads the machine. The hair keeps colour 1 until a part is actually
    // dyed, as the last two lines do with part 2.
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(SaveFaceView::getHairPart(p).yanSe, 1);
    EXPECT_GT(tool("ranseji")->getNumberOfRunningActions(), 0);
    page->addRanSeJiAction(hair(2, "chang"));
    EXPECT_EQ(TikoData::getInstance()->getToufaYanSe2(), 9);
}

TEST_F(SalonTest, SkinTwoChangesBodyAndEyelids) {
    choose();
    MakeHairListView* list = page->getListView();
    list->onAddList(MAKE_HAIR_LIST_FUSE);
    list->getIcons()[2]->onClick(Vec2());
    Sprite* girl = dynamic_cast<Sprite*>(child(ui(), "ren"));
    EXPECT_EQ(girl->getTexture(), picture("2/3/ren2.png"));
    // The eyelids are a sprite of their own, so they must change with the body, or each blink
    // would flash the old skin tone.
    EXPECT_EQ(dynamic_cast<Sprite*>(child(girl, "yanpi"))->getTexture(), picture("1/3/zhayan2.png"));
}

// --- The composer ---------------------------------------------------------------------------------------

TEST_F(SalonTest, ALayerRebuiltTwiceHoldsOneSprite) {
    TikoData::getInstance()->setDressTouShi(3);
    // Called twice with the same data: a rebuild has to replace the old sprite, not add a second
    // one. With 0 in the data it must leave the layer empty.
    page->addMakeUpTouShi(false, nullptr, Vec2());
    page->addMakeUpTouShi(false, nullptr, Vec2());
    EXPECT_EQ(child(ui(), "toushi")->getChildrenCount(), 1u);
    TikoData::getInstance()->setDressTouShi(0);
    page->addMakeUpTouShi(false, nullptr, Vec2());
    EXPECT_EQ(child(ui(), "toushi")->getChildrenCount(), 0u);
}

TEST_F(SalonTest, TheBlinkIsOpenOnePointEightAndShutZeroPointOne) {
    Node* lids = child(child(ui(), "ren"), "yanpi");
    int shut = 0;
    // Visible lids mean shut eyes. The window is one whole cycle of 1.8 + 0.1 s, or 114 frames at
    // 60 per second, so it holds the shut stretch once wherever the cycle starts. 0.1 s is 6
    // frames, with one allowed either way for rounding.
    for (int i = 0; i < 114; ++i) {  // 1.9 s of frames
        frames(1);
        if (lids->isVisible()) ++shut;
    }
    EXPECT_NEAR(shut, 6, 1);  // 0.1 s
}

// --- Confirm -------------------------------------------------------------------------------------------------

TEST_F(SalonTest, FreePlayTakesNoSnapshot) {
    choose();
    page->onSure();
    EXPECT_EQ(TikoData::getInstance()->getSaveFace(), nullptr);
}

TEST_F(SalonTest, LevelPlayKeepsOneSnapshotOffThePageAfterASecond) {
    choose("level");
    page->onSure();
    RenderTexture* first = TikoData::getInstance()->getSaveFace();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), page);
    advance(1.05f);
    // The snapshot leaves the page but TikoData still keeps it, so the result can show it later.
    EXPECT_EQ(TikoData::getInstance()->getSaveFace()->getParent(), nullptr);
    // A second visit's confirm releases the older one first.
    MakeHairView* again = MakeHairView::create();
    TikoMainLayer::getInstance()->addChild(again);
    // Builds the tool box without going through the mode choice. The play mode is still level play
    // from choose(), so this confirm takes a snapshot too.
    again->addTool();
    again->onSure();
    RenderTexture* second = TikoData::getInstance()->getSaveFace();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // Taken into another node within the second (as the result does), it stays there.
    Node* save = Node::create();
    page->addChild(save);
    // The snapshot changes parents before the page's one-second removal is due. That removal must
    // leave it alone once it belongs to another node, or the result would lose its picture.
    // TikoData's hold keeps it alive between the two calls.
    second->removeFromParent();
    save->addChild(second);
    advance(1.05f);
    EXPECT_EQ(second->getParent(), save);
}

// --- Target picture -----------------------------------------------------------------------------------------

TEST_F(SalonTest, TheTargetFliesIntoTheCornerAndTapsBringItOutAndBack) {
    openLevelList();
    pickLevel(1, "icon2");  // level 4
    MakeHairYangShiView* target = targetView();
    ASSERT_NE(target, nullptr);
    Node* big = target->getBig();
    Node* corner = target->getCorner();
    ASSERT_NE(big, nullptr);
    ASSERT_NE(corner, nullptr);
    Texture2D* four = picture(MakeHairLevelView::targetPicture(4));
    EXPECT_EQ(dynamic_cast<Sprite*>(child(big, "yangshi"))->getTexture(), four);
    EXPECT_EQ(dynamic_cast<Sprite*>(child(corner, "yangshi"))->getTexture(), four);
    // Noted before the flight has moved the picture, to check later that it goes back to exactly
    // this place.
    const Vec2 home = target->getHomePosition();

    // On its own: shrinking and turning towards the corner, there at 1.0 s.
    EXPECT_FALSE(corner->isVisible());
    // Halfway through the one-second flight the scale is midway between 1 and kCornerScale, and
    // the rotation is 180 degrees, half of a full turn.
    advance(0.5f);
    EXPECT_TRUE(big->isVisible());
    EXPECT_NEAR(big->getScale(), (1.f + MakeHairYangShiView::kCornerScale) / 2.f, 0.02f);
    EXPECT_NEAR(big->getRotation(), 180.f, 2.f);
    advance(0.47f);
    EXPECT_TRUE(big->isVisible()) << "still on its way at 0.97 s";
    EXPECT_NEAR(big->getScale(), MakeHairYangShiView::kCornerScale, 0.03f);
    EXPECT_LT(big->getPosition().distance(corner->getPosition()), 12.f);
    tap(Vec2(384, 900));  // a tap on the way does not send it back again
    advance(0.05f);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_FALSE(big->isVisible());
    // The big picture is put back home while hidden. The next pop-out sets its own starting point
    // at the corner.
    EXPECT_EQ(big->getPosition(), home);
    box = page->getToolView();
    ASSERT_NE(box, nullptr) << "the tools came with it";

    // A tap on the corner picture pops it out; taps on the way do nothing.
    tapNode(corner);
    EXPECT_FALSE(corner->isVisible());
    EXPECT_TRUE(big->isVisible());
    // The picture is paler while it moves and reaches full opacity only at its place. The check at
    // 1.05 s, below, sees 255 again.
    EXPECT_EQ(big->getOpacity(), MakeHairYangShiView::kMovingOpacity);
    EXPECT_FLOAT_EQ(big->getScale(), MakeHairYangShiView::kCornerScale);
    advance(0.5f);
    tap(Vec2(384, 900));
    tap(where(corner));
    EXPECT_TRUE(big->isVisible());
    EXPECT_FALSE(corner->isVisible());
    advance(0.55f);
    EXPECT_EQ(big->getOpacity(), 255);
    EXPECT_FLOAT_EQ(big->getScale(), 1.f);
    EXPECT_EQ(big->getPosition(), home);
    EXPECT_EQ(child(target, "grayLayer")->getOpacity(), 255);

    // Fully out, any tap sends it back, and the tool under the finger still lifts.
    lift("jiandao");
    // The target sees the touch first and starts its way back, but must not swallow it, or the
    // player would have to touch the tool twice.
    EXPECT_NE(dropView(), nullptr) << "the touch went on to the tools";
    up(where(tool("jiandao")));
    advance(MakeHairYangShiView::kMoveTime + 0.05f);
    EXPECT_TRUE(corner->isVisible());
    EXPECT_FALSE(big->isVisible());
    EXPECT_EQ(child(target, "grayLayer")->getOpacity(), 0);
}

// --- Result ----------------------------------------------------------------------------------------------------

TEST_F(SalonTest, ThePerfectLookStampsThreeStarsOnTheResultsTimeline) {
    MakeHairPingFenView* result = finishLevelOne();
    ASSERT_NE(result, nullptr);
    Node* again = result->getChildOfUi("again");
    Node* next = result->getChildOfUi("next");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(result->getChildOfUi("yangshi"))->getTexture(),
              picture(MakeHairLevelView::targetPicture(1)));
    Node* frame = result->getChildOfUi("save");
    RenderTexture* snapshot = TikoData::getInstance()->getSaveFace();
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getParent(), frame);
    EXPECT_EQ(snapshot->getPosition(), Vec2(MakeHairPingFenView::kSnapshotX, MakeHairPingFenView::kSnapshotY));
    // The snapshot is scaled evenly to fit inside the frame: one side fills it, the other may be
    // smaller, and neither may stick out.
    const Size fitted(snapshot->getContentSize().width * snapshot->getScaleX(),
                      snapshot->getContentSize().height * snapshot->getScaleY());
    EXPECT_TRUE(std::abs(fitted.width - MakeHairPingFenView::kFrameW) < 0.01f ||
                std::abs(fitted.height - MakeHairPingFenView::kFrameH) < 0.01f);
    EXPECT_LE(fitted.width, MakeHairPingFenView::kFrameW + 0.01f);
    EXPECT_LE(fitted.height, MakeHairPingFenView::kFrameH + 0.01f);
    EXPECT_FLOAT_EQ(snapshot->getScaleX(), snapshot->getScaleY()) << "never stretched";

    MakeHairYangShiView* target = targetView();
    ASSERT_NE(target, nullptr);
    tapNode(target->getCorner());
    EXPECT_FALSE(target->getBig()->isVisible()) << "under the result the corner picture stays put";

    const int thuds = played("gaizhang.mp3");
    tapNode(again);  // not shown yet: nothing happens
    // (time since opening, stars shown, "again", "next", thuds so far)
    struct Moment {
        float at;
        const char* stars;
        bool again, next;
        int thuds;
    };
    // Each row is checked close to a change: the first star falls between 0.78 and 0.82 s, and the
    // others are in by 1.32 and 1.82 s. "again" comes with the first star, "next" by 1.12 s, and
    // each star brings one thud.
    const Moment moments[] = {{0.45f, "", false, false, 0}, {0.78f, "", false, false, 0},
                              {0.82f, "1", true, false, 1},  {1.12f, "1", true, true, 1},
                              {1.32f, "12", true, true, 2},  {1.82f, "123", true, true, 3}};
    // finishLevelOne() has already run 0.01 s past the opening, so the first step is 0.44 s.
    float now = 0.01f;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.at);
        advance(m.at - now);
        now = m.at;
        EXPECT_EQ(resultStars(result), m.stars);
        EXPECT_EQ(again->isVisible(), m.again);
        EXPECT_EQ(next->isVisible(), m.next);
        EXPECT_EQ(played("gaizhang.mp3") - thuds, m.thuds);
    }
    bool sparkle = false;
    for (Node* c : result->getChildOfUi("xing1")->getChildren()) sparkle = sparkle || dynamic_cast<ParticleSystem*>(c);
    EXPECT_TRUE(sparkle) << "the sparkle plays on the star";
    advance(0.2f);
    EXPECT_EQ(played("x.mp3"), 3);
    // Still no page change, so the early tap on the hidden "again" was really ignored and not just
    // delayed.
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_NONE);
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(1), 3);
    // The default of -1 keeps a missing entry apart from a stored score of 0.
    EXPECT_EQ(KeyValueStore::getInstance().getInt(TikoLocalManager::getHairScoreKey(1), -1), 3);
    tapNode(next);
    page = nullptr;  // the page change takes it away
    advance(3.f);
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_SHOW);
}

TEST_F(SalonTest, AgainLeadsToTheSalonBehindTheCoverAndKeepsTheNewStars) {
    // A better score is stored first, so that the lower one of this round can be seen to overwrite
    // it.
    MakeHairManager::getInstance()->setScore(1, 3);
    // Only the earrings differ from the target, which costs one star: "12" instead of "123".
    MakeHairPingFenView* result = finishLevelOne([](TikoData* d) { d->setDressErHuan(11); });
    ASSERT_NE(result, nullptr);
    advance(2.f);
    EXPECT_EQ(resultStars(result), "12");
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(1), 2) << "the new score replaces the higher one";
    tapNode(result->getChildOfUi("again"));
    page = nullptr;
    advance(0.1f);
    bool covered = false;
    for (Node* c : TikoEffectLayer::getInstance()->getChildren()) covered = covered || dynamic_cast<LoadingView*>(c);
    EXPECT_TRUE(covered) << "behind the loading cover";
    advance(3.f);
    EXPECT_EQ(TikoScreenManager::getInstance()->getCurrentScene(), SCENE_MAKEHAIR);

    // The next launch reads the stars back, and the level list shows them.
    restart();
    buildRunningScene();
    TikoLocalManager::getInstance()->onReadLocal();
    MakeHairLevelView* list = MakeHairLevelView::create();
    ASSERT_NE(list, nullptr);
    TikoMainLayer::getInstance()->addChild(list);
    // The list hangs on the main layer and page is null by now, so the stars are read straight
    // from its cards and not through levelView().
    EXPECT_EQ(starsOf(list->getIcons()[0]->getChildByName("icon1")), "12");
    EXPECT_EQ(starsOf(list->getIcons()[0]->getChildByName("icon2")), "");
}

// A result that cannot be shown in full still opens, scores what it can and leads on.
TEST_F(SalonTest, AResultWithoutASnapshotOrWithABadLevelStillOpens) {
    struct Case {
        const char* what;
        int level;
        bool snapshot;
        const char* stars;
    };
    // 0 and 13 lie just outside the levels 1 to 12 and must give no stars and store no score. The
    // case without a snapshot comes last, because it drops the picture that the others need.
    const Case cases[] = {{"level 0", 0, true, ""}, {"level 13", 13, true, ""}, {"no snapshot", 1, false, "123"}};
    choose("level");
    page->onSure();  // a snapshot to keep or drop
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the score of the pass before, so that the key's presence at the end tells about
        // this pass alone.
        KeyValueStore::getInstance().remove(TikoLocalManager::getHairScoreKey(1));
        wearTarget(1);
        TikoData::getInstance()->setSelectHair(c.level);
        if (!c.snapshot) TikoData::getInstance()->setSaveFace(nullptr);
        MakeHairPingFenView* result = MakeHairPingFenView::create();
        ASSERT_NE(result, nullptr);
        page->addSUINode(result, ADD_UI_NODE);
        EXPECT_EQ(result->getChildOfUi("save")->getChildrenCount(), c.snapshot ? 1u : 0u);
        EXPECT_EQ(result->getChildOfUi("yangshi")->isVisible(), c.level == 1) << "no other level's card";
        advance(2.f);
        EXPECT_EQ(resultStars(result), c.stars);
        EXPECT_TRUE(result->getChildOfUi("next")->isVisible());
        EXPECT_EQ(KeyValueStore::getInstance().contains(TikoLocalManager::getHairScoreKey(1)), c.level == 1);
        // Takes the result away with the snapshot still inside it. TikoData keeps the snapshot, so
        // the next pass can put it into a new result.
        result->removeFromParent();
    }
}

}  // namespace
