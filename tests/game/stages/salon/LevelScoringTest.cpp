// Scoring the current look against a level's target: each hair part counts
// as a whole, then the four worn items and the skin; 8, 9 and 10 matches
// earn one, two and three stars.
#include "GameFixture.h"
#include "WearTarget.h"

#include "engine/storage/KeyValueStore.h"
#include "stages/salon/MakeHairLevelTable.h"
#include "stages/salon/MakeHairManager.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

namespace {

// Lets the tests look at the saved keys directly, apart from what the manager reports.
engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

// The tests dress the shared TikoData instance and then have MakeHairManager compare it with a
// level. Full marks are 10: five hair parts, four worn items and the skin. countMatches gives the
// matches, and scoreLevel also stores the stars they earn.
class LevelScoringTest : public GameFixture {};

// Level 1 as the designer wrote it, set through the numbered accessors: all
// parts short with small curls, parts 1-2 colour 7, parts 3-5 colour 5.
TEST_F(LevelScoringTest, ThePerfectLevelOneLookScoresTen) {
    using Setter = void (TikoData::*)(int);
    // Member pointers let one loop reach the numbered setters; index 0 stands for part 1 in all
    // three arrays.
    const Setter lengths[] = {&TikoData::setToufaChangDu1, &TikoData::setToufaChangDu2, &TikoData::setToufaChangDu3,
                              &TikoData::setToufaChangDu4, &TikoData::setToufaChangDu5};
    const Setter styles[] = {&TikoData::setToufaYangShi1, &TikoData::setToufaYangShi2, &TikoData::setToufaYangShi3,
                             &TikoData::setToufaYangShi4, &TikoData::setToufaYangShi5};
    const Setter colours[] = {&TikoData::setToufaYanSe1, &TikoData::setToufaYanSe2, &TikoData::setToufaYanSe3,
                              &TikoData::setToufaYanSe4, &TikoData::setToufaYanSe5};
    // The look is set by hand here and not through wearTarget, so the level's target is checked
    // against values written out separately.
    TikoData* data = TikoData::getInstance();
    for (int i = 0; i < 5; ++i) {
        (data->*lengths[i])(1);
        (data->*styles[i])(3);
        (data->*colours[i])(i < 2 ? 7 : 5);
    }
    // With the five hair parts above, these four items and the skin bring the total to 5 + 4 + 1 =
    // 10.
    data->setDressXiangLian(3);
    data->setDressErHuan(12);
    data->setDressTouShi(3);
    data->setDressLianYiQun(4);
    data->setSelectRole(1);
    EXPECT_EQ(MakeHairManager::countMatches(1), 10);
}

TEST_F(LevelScoringTest, EveryMissCostsOnePoint) {
    // The change is a plain function pointer, so the lambdas in the table must not capture
    // anything.
    struct Case {
        const char* what;
        int level;
        void (*change)(TikoData*);
        int matches;
    };
    // Each change must set a value that differs from the level's target, or no point is lost. On
    // level 4 a wrong length, style or colour costs one point, and so does a whole part cleared at
    // once, because a part matches only when all three agree.
    const Case cases[] = {
        {"the target itself", 7, [](TikoData*) {}, 10},
        {"a wrong earring", 1, [](TikoData* d) { d->setDressErHuan(11); }, 9},
        {"a wrong earring and skin",
         1,
         [](TikoData* d) {
             // Two separate misses, so 10 - 2 = 8.
             d->setDressErHuan(11);
             d->setSelectRole(2);
         },
         8},
        {"a wrong earring, skin and necklace",
         1,
         [](TikoData* d) {
             // The necklace is the third miss, which gives 7, the highest count that earns no
             // star.
             d->setDressErHuan(11);
             d->setSelectRole(2);
             d->setDressXiangLian(1);
         },
         7},
        {"only the length of a part", 4, [](TikoData* d) { d->setToufaChangDu2(3); }, 9},
        {"only the style of a part", 4, [](TikoData* d) { d->setToufaYangShi5(3); }, 9},
        {"only the colour of a part", 4, [](TikoData* d) { d->setToufaYanSe3(1); }, 9},
        {"all three of one part", 4, [](TikoData* d) { d->setToufaPart(1, {}); }, 9},
        {"part 4 medium like part 3", 3, [](TikoData* d) { d->setToufaChangDu4(2); }, 9},
        {"head ornament and clothes",
         12,
         [](TikoData* d) {
             d->setDressTouShi(0);
             d->setDressLianYiQun(1);
         },
         8},
        {"every hair part", 10, [](TikoData* d) { d->setToufa(TOUFA_STATE{}); }, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Dresses the full target again before each change; the expected counts rely on no miss
        // being left over from the row before.
        wearTarget(c.level);
        c.change(TikoData::getInstance());
        EXPECT_EQ(MakeHairManager::countMatches(c.level), c.matches);
    }
}

TEST_F(LevelScoringTest, EveryLevelsOwnTargetScoresTenAndNoOtherLevel) {
    for (int level = 1; level <= kMakeHairLevelCount; ++level) {
        SCOPED_TRACE(level);
        wearTarget(level);
        EXPECT_EQ(MakeHairManager::countMatches(level), 10);
        // Other levels may share up to nine matches with this look. Ten would mean that two levels
        // have the same target.
        for (int other = 1; other <= kMakeHairLevelCount; ++other) {
            if (other == level) continue;
            EXPECT_LT(MakeHairManager::countMatches(other), 10) << other;
        }
    }
}

TEST_F(LevelScoringTest, LevelsOutsideTheTableScoreNothing) {
    // A full look is worn so that the 0 comes from the level number and not from an empty look.
    wearTarget(1);
    for (int level : {0, 13, -1}) EXPECT_EQ(MakeHairManager::countMatches(level), 0) << level;
}

// A result keeps its stars only from 8 matches up, and then always replaces
// what the level had; fewer, or a level outside the table, store nothing.
TEST_F(LevelScoringTest, AResultStoresItsStarsFromEightMatches) {
    // Both the match count and the stored stars are given, since scoreLevel returns the first and
    // saves the second.
    struct Case {
        const char* what;
        int level;
        int storedBefore;  // the level's stars before this play
        void (*change)(TikoData*);
        int matches;
        int storedAfter;
    };
    // Shared by two rows; it captures nothing, so it converts to the function pointer in Case.
    const auto wrongEarring = [](TikoData* d) { d->setDressErHuan(11); };
    const Case cases[] = {
        {"the perfect level-1 look", 1, 0, [](TikoData*) {}, 10, 3},
        {"one wrong earring", 1, 0, wrongEarring, 9, 2},
        {"also the wrong skin", 1, 0,
         [](TikoData* d) {
             d->setDressErHuan(11);
             d->setSelectRole(2);
         },
         8, 1},
        {"one more miss leaves the stored score", 1, 2,
         [](TikoData* d) {
             // Three misses leave 7 matches. The stored 2 stars must stay, not be overwritten with
             // the 0 that 7 matches would earn.
             d->setDressErHuan(11);
             d->setSelectRole(2);
             d->setDressTouShi(0);
         },
         7, 2},
        {"level 3 with parts 3 and 4 both medium", 3, 0, [](TikoData* d) { d->setToufaChangDu4(2); }, 9, 2},
        {"a 3-star level played again with 8", 5, 3,
         [](TikoData* d) {
             // Necklace and clothes are wrong, so 10 - 2 = 8 matches earn 1 star, which replaces
             // the 3. The latest result counts, not the best one.
             d->setDressXiangLian(0);
             d->setDressLianYiQun(1);
         },
         8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Several rows use level 1, so each starts afresh. The manager is fetched after the
        // restart, so the pointer is not one held over from before it.
        restart();
        MakeHairManager* manager = MakeHairManager::getInstance();
        // A 0 in the table means that nothing is set beforehand, so those rows begin with no
        // earlier result.
        if (c.storedBefore) manager->setScore(c.level, c.storedBefore);
        wearTarget(c.level);
        c.change(TikoData::getInstance());
        EXPECT_EQ(manager->scoreLevel(c.level), c.matches);
        EXPECT_EQ(manager->getScore(c.level), c.storedAfter);
        // The default of -1 is not a value any row expects, so a key that was never written fails
        // here instead of passing as 0 stars.
        EXPECT_EQ(store().getInt(TikoLocalManager::getHairScoreKey(c.level), -1), c.storedAfter);
    }
}

TEST_F(LevelScoringTest, LevelsOutsideTheTableStoreNothing) {
    // This look is perfect for level 1, so a result credited to the wrong level would show up in
    // the checks after the loop.
    wearTarget(1);
    MakeHairManager* manager = MakeHairManager::getInstance();
    for (int level : {0, 13}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(manager->scoreLevel(level), 0);
        // Checks the key itself, because a returned 0 would not show whether something had been
        // written.
        EXPECT_FALSE(store().contains(TikoLocalManager::getHairScoreKey(level)));
    }
    // Goes through the whole table, so a write that landed on a valid level would be found as
    // well.
    for (int level = 1; level <= kMakeHairLevelCount; ++level) EXPECT_EQ(manager->getScore(level), 0) << level;
    EXPECT_FALSE(store().contains(TikoLocalManager::getHairScoreKey(1)));  // nothing was saved
}

// Stars kept by a result come back after a restart.
TEST_F(LevelScoringTest, StoredStarsSurviveARestart) {
    wearTarget(6);
    // One wrong item leaves 9 matches, which are worth the 2 stars expected after the restart.
    TikoData::getInstance()->setDressErHuan(0);
    EXPECT_EQ(MakeHairManager::getInstance()->scoreLevel(6), 9);
    restart();
    // The saved values have to be read back before the manager is asked for them.
    TikoLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(6), 2);
    // Level 5 was never scored, so its 0 shows that the stars came back to level 6 and not to its
    // neighbour.
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(5), 0);
}

TEST_F(LevelScoringTest, StarsStartAtEightMatches) {
    // The index is the number of matches, so the array needs eleven entries: eight zeros for 0 to
    // 7, then 1, 2 and 3 stars.
    const int stars[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};  // by matches 0 ... 10
    for (int matches = 0; matches <= 10; ++matches)
        EXPECT_EQ(MakeHairManager::starsFor(matches), stars[matches]) << matches;
}

}  // namespace
