// Shared state and the store: defaults of a fresh process, splitting the
// installed-apps text, the snapshot's ownership, every store key with its
// default, and what survives a restart.
#include "GameFixture.h"
#include "LogCapture.h"

#include "core/LanguageManager.h"
#include "core/MapManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSoundManager.h"
#include "engine/render/RenderTexture.h"
#include "engine/storage/KeyValueStore.h"
#include "stages/salon/MakeHairManager.h"
#include "state/TikoData.h"
#include "state/TikoLocalManager.h"

namespace {

using Pieces = std::vector<std::string>;
// Drives the shared-state singletons directly and checks each write through a second route:
// another accessor, the store, or the count of calls made to the host. restart() stands for a new
// process, in which values held in memory are gone and stored ones remain. Tests that care about
// stored values then call onReadLocal(), which loads them into the sound, language, score and map
// managers. The store is shared by all of these, so a test that loops over cases has to clear the
// keys it left behind.
engine::KeyValueStore& store() { return engine::KeyValueStore::getInstance(); }

class StateTest : public GameFixture {};

TEST_F(StateTest, FreshProcessHasTheDefaults) {
    TikoData* data = TikoData::getInstance();
    // Both values differ from the defaults checked below (role 0, length 3), so a restart that
    // kept either one would fail the test.
    data->setSelectRole(3);
    data->setToufaChangDu4(1);
    restart();  // a value set in one process is gone in the next
    data = TikoData::getInstance();
    // Index i holds hair part i + 1, which is why the trace below prints i + 1.
    const int colours[] = {data->getToufaYanSe1(), data->getToufaYanSe2(), data->getToufaYanSe3(),
                           data->getToufaYanSe4(), data->getToufaYanSe5()};
    const int lengths[] = {data->getToufaChangDu1(), data->getToufaChangDu2(), data->getToufaChangDu3(),
                           data->getToufaChangDu4(), data->getToufaChangDu5()};
    const int styles[] = {data->getToufaYangShi1(), data->getToufaYangShi2(), data->getToufaYangShi3(),
                          data->getToufaYangShi4(), data->getToufaYangShi5()};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(colours[i], 1);
        EXPECT_EQ(lengths[i], 3);
        EXPECT_EQ(styles[i], 1);
    }
    EXPECT_EQ(data->getDressLianYiQun(), 1);
    EXPECT_EQ(data->getDressTouShi(), 0);
    EXPECT_EQ(data->getDressErHuan(), 0);
    EXPECT_EQ(data->getDressXiangLian(), 0);
    EXPECT_EQ(data->getYanSe(), 1);
    EXPECT_EQ(data->getSelectRole(), 0);
    EXPECT_FALSE(data->getFirstHome());
    EXPECT_FALSE(data->getBannerVisible());
    EXPECT_EQ(data->getSaveFace(), nullptr);
    EXPECT_TRUE(data->getAppList().empty());
}

// Each of the three setter families writes a different part, and the parts next to it are read as
// well. An index off by one would show: colour 3 is set to 9 while colours 2 and 4 must still be
// 1.
TEST_F(StateTest, HairSettersReachOnlyTheirOwnSection) {
    TikoData* data = TikoData::getInstance();
    data->setToufaYanSe3(9);
    data->setToufaChangDu5(2);
    data->setToufaYangShi1(3);
    EXPECT_EQ(data->getToufaYanSe3(), 9);
    EXPECT_EQ(data->getToufaYanSe2(), 1);
    EXPECT_EQ(data->getToufaYanSe4(), 1);
    EXPECT_EQ(data->getToufaChangDu5(), 2);
    EXPECT_EQ(data->getToufaChangDu4(), 3);
    EXPECT_EQ(data->getToufaYangShi1(), 3);
    EXPECT_EQ(data->getToufaYangShi2(), 1);
}

// The numbered accessors and the part records are one state: a write through
// either side reads back through the other, for the right part and field only.
TEST_F(StateTest, NumberedAccessorsAndPartRecordsAreOneState) {
    TikoData* data = TikoData::getInstance();
    // Each call changes one field of a different part, so each record below has one new value and
    // two defaults. Part 2 gets length 1, which reads as CHANGDU_DUAN, with style and colour still
    // at 1.
    data->setToufaChangDu2(1);
    data->setToufaYangShi4(2);
    data->setToufaYanSe5(12);
    EXPECT_EQ(data->getToufaPart(2), (TOUFA_PART{CHANGDU_DUAN, YANGSHI_ZHI, YANSE_CHESTNUT}));
    EXPECT_EQ(data->getToufaPart(4), (TOUFA_PART{CHANGDU_CHANG, YANGSHI_DA, YANSE_CHESTNUT}));
    EXPECT_EQ(data->getToufaPart(5), (TOUFA_PART{CHANGDU_CHANG, YANGSHI_ZHI, YANSE_MAGENTA}));
    for (int p : {1, 3}) EXPECT_EQ(data->getToufaPart(p), TOUFA_PART{}) << p;

    // The other direction, which also pins the numbers behind the enum names: this record must
    // read back as length 2, style 3 and colour 7.
    data->setToufaPart(3, {CHANGDU_ZHONG, YANGSHI_XIAO, YANSE_BLUE});
    EXPECT_EQ(data->getToufaChangDu3(), 2);
    EXPECT_EQ(data->getToufaYangShi3(), 3);
    EXPECT_EQ(data->getToufaYanSe3(), 7);
    EXPECT_EQ(data->getToufa().part(3), data->getToufaPart(3));

    // Only part 1 of the new state is filled in. Part 3 had length 2 from the step above, so
    // reading 3 afterwards shows that setToufa() overwrites all parts and does not merge.
    TOUFA_STATE hair;
    hair.part(1) = {CHANGDU_DUAN, YANGSHI_DA, YANSE_SILVER};
    data->setToufa(hair);
    EXPECT_EQ(data->getToufaChangDu1(), 1);
    EXPECT_EQ(data->getToufaYanSe1(), 10);
    EXPECT_EQ(data->getToufaChangDu3(), 3);  // the whole hair was replaced
}

TEST_F(StateTest, HairPartsOutsideOneToFiveAreRefused) {
    testsupport::LogCapture log;
    TikoData* data = TikoData::getInstance();
    // 0 and 6 are the nearest numbers outside the range, where an unchecked index would be off by
    // one.
    for (int p : {0, 6, -1}) {
        SCOPED_TRACE(p);
        data->setToufaPart(p, {CHANGDU_DUAN, YANGSHI_XIAO, YANSE_PINK});
        EXPECT_EQ(data->getToufaPart(p), TOUFA_PART{});
    }
    // A refused write must not land in a neighbouring part either, so all five still equal a
    // default record.
    for (int p = 1; p <= 5; ++p) EXPECT_EQ(data->getToufaPart(p), TOUFA_PART{}) << p;
    // Three bad numbers, each with one refused write and one refused read, make 6 lines; the valid
    // reads just above add none.
    EXPECT_EQ(log.count("no hair part"), 6u);
}

TEST_F(StateTest, StringVectorDropsEmptyPieces) {
    struct Case {
        const char* text;
        const char* separator;
        Pieces expected;
    };
    // The separator counts as a whole string, not as a set of characters: "xabyabz" split at "ab"
    // gives x, y and z. An empty separator leaves the text in one piece, and empty text gives no
    // pieces whatever the separator.
    const Case cases[] = {
        {"a,b,,c,", ",", {"a", "b", "c"}},
        {"", ",", {}},
        {"abc", ",", {"abc"}},
        {",,,", ",", {}},
        {"xabyabz", "ab", {"x", "y", "z"}},
        {"ababab", "ab", {}},
        {"com.a.b,,com.c", ",", {"com.a.b", "com.c"}},
        {"abc", "", {"abc"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.separator);
        EXPECT_EQ(TikoData::getInstance()->getStringVector(c.text, c.separator), c.expected);
    }
}

TEST_F(StateTest, AppListIsCopiedInAndOut) {
    TikoData* data = TikoData::getInstance();
    Pieces apps = {"a", "b"};
    data->setAppList(apps);
    // Growing the caller's vector after the call must leave the stored list at a and b.
    apps.push_back("c");
    Pieces out = data->getAppList();
    out.clear();
    EXPECT_EQ(data->getAppList(), (Pieces{"a", "b"}));
    data->setAppList(data->getAppList());
    EXPECT_EQ(data->getAppList(), (Pieces{"a", "b"}));
}

TEST_F(StateTest, ReplacingTheSnapshotHoldsOnlyTheNewest) {
    engine::RenderTexture* first = engine::RenderTexture::create(8, 8);
    engine::RenderTexture* second = engine::RenderTexture::create(8, 8);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The test holds its own reference to both textures, so that their counts can still be read
    // after TikoData lets go of them. The two release() calls at the end balance these.
    first->retain();
    second->retain();
    // Both textures were created and retained in the same way, so one base count serves for both.
    const int base = first->getReferenceCount();
    TikoData* data = TikoData::getInstance();
    data->setSaveFace(first);
    EXPECT_EQ(first->getReferenceCount(), base + 1);
    data->setSaveFace(second);
    data->setSaveFace(second);  // the same again keeps it alive and held once
    EXPECT_EQ(first->getReferenceCount(), base);
    EXPECT_EQ(second->getReferenceCount(), base + 1);
    EXPECT_EQ(data->getSaveFace(), second);
    // Null is a valid argument: it drops the held texture and leaves nothing in its place.
    data->setSaveFace(nullptr);
    EXPECT_EQ(second->getReferenceCount(), base);
    first->release();
    second->release();
}

TEST_F(StateTest, FirstLaunchReadsEveryDefault) {
    TikoLocalManager* local = TikoLocalManager::getInstance();
    local->onReadLocal();
    EXPECT_TRUE(TikoSoundManager::getInstance()->getSoundFlag());
    EXPECT_FALSE(local->getYinSiAgree());
    EXPECT_FALSE(local->getIsAuthority());
    EXPECT_FALSE(local->getHasPingFen());
    EXPECT_EQ(hostCalls("getLanguage"), 1);  // no language stored: the host is asked
    EXPECT_EQ(LanguageManager::getInstance()->getCurrentLanguage(), LANGUAGE_ZHONGWEN);
    // The language in use here is only a fallback and must not be written, because a stored
    // language stops the next launch from asking the host.
    EXPECT_FALSE(store().contains("language"));
    for (int level = 1; level <= 12; ++level) EXPECT_EQ(MakeHairManager::getInstance()->getScore(level), 0);
    // Loading opens maps 1 to 6; 7 is the first id that stays closed.
    for (int id = 1; id <= 6; ++id) EXPECT_TRUE(MapManager::getInstance()->getMap(id).open) << id;
    EXPECT_FALSE(MapManager::getInstance()->getMap(7).open);
}

TEST_F(StateTest, MapEntriesStartClosedUntilLoaded) {
    // Even map 1, which is open after a first load, reads as closed before onReadLocal() has run.
    EXPECT_FALSE(MapManager::getInstance()->getMap(1).open);
    EXPECT_EQ(MapManager::getInstance()->getMap(9).id, 9);
}

TEST_F(StateTest, KeysAreExactAndSurviveARestart) {
    TikoLocalManager* local = TikoLocalManager::getInstance();
    local->onReadLocal();
    // Each value set from here on differs from its first-launch default, so finding it after the
    // restart proves that it came from the store.
    local->setYinSiAgree(true);
    local->setIsAuthority(true);
    local->setHasPingFen(true);
    LanguageManager::getInstance()->onHostLanguage(LANGUAGE_FAYU);
    TikoSoundManager::getInstance()->onStopSound();
    MakeHairManager::getInstance()->setScore(5, 3);

    // hair1_score and hair12_score were not set by this test: changing level 5 writes the scores
    // of all twelve levels.
    for (const char* key : {"yinsi_agree", "isAuthority", "has_pingfen", "language", "sound_flag", "hair5_score",
                            "hair1_score", "hair12_score"})
        EXPECT_TRUE(store().contains(key)) << key;
    // Keys are case-sensitive, and the level number is written without a leading zero.
    EXPECT_FALSE(store().contains("Yinsi_agree"));
    EXPECT_FALSE(store().contains("hair05_score"));

    restart();
    // The first process has already asked the host for its language, and that call must not count
    // towards the 0 expected below.
    TikoSDKManager::resetForTests();
    TikoLocalManager::getInstance()->onReadLocal();
    EXPECT_TRUE(TikoLocalManager::getInstance()->getYinSiAgree());
    EXPECT_TRUE(TikoLocalManager::getInstance()->getIsAuthority());
    EXPECT_TRUE(TikoLocalManager::getInstance()->getHasPingFen());
    EXPECT_FALSE(TikoSoundManager::getInstance()->getSoundFlag());
    EXPECT_EQ(LanguageManager::getInstance()->getCurrentLanguage(), LANGUAGE_FAYU);
    EXPECT_EQ(hostCalls("getLanguage"), 0);  // stored: the host is not asked again
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(5), 3);
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(4), 0);
}

TEST_F(StateTest, ImpossibleStoredValuesReadAsDefaults) {
    // 99 is no known language, so it is treated as if nothing were stored and the host is asked.
    store().setInt("language", 99);
    store().setInt("hair2_score", 7);
    store().setInt("hair3_score", -1);
    // A possible score among impossible ones: each level is judged by itself, so 2 is kept while
    // levels 2 and 3 fall back to 0.
    store().setInt("hair4_score", 2);
    store().setInt("sound_flag", 0);  // the wrong kind: not a bool
    TikoLocalManager::getInstance()->onReadLocal();
    EXPECT_EQ(hostCalls("getLanguage"), 1);
    EXPECT_EQ(LanguageManager::getInstance()->getCurrentLanguage(), LANGUAGE_ZHONGWEN);
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(2), 0);
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(3), 0);
    EXPECT_EQ(MakeHairManager::getInstance()->getScore(4), 2);
    EXPECT_TRUE(TikoSoundManager::getInstance()->getSoundFlag());
}

TEST_F(StateTest, HostLanguageAnswers) {
    struct Case {
        int answer;
        LANGUAGE_TYPE current;
        bool stored;
    };
    // 12 is accepted and 13 refused, which marks the upper end of the range; 0 and -4 lie below
    // it. A refused answer leaves the fallback language and writes no key.
    const Case cases[] = {{2, LANGUAGE_YINGYU, true},  {12, LANGUAGE_TAIYU, true}, {0, LANGUAGE_ZHONGWEN, false},
                          {13, LANGUAGE_ZHONGWEN, false}, {-4, LANGUAGE_ZHONGWEN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        restart();
        // The store outlives restart(), so the language written by the case before would otherwise
        // make the "not stored" cases fail.
        store().remove("language");
        LanguageManager* language = LanguageManager::getInstance();
        // LANGUAGE_NONE is what sends the question to the host; until the answer comes, the
        // fallback language is reported.
        language->setCurrentLanguage(LANGUAGE_NONE);
        EXPECT_EQ(language->getCurrentLanguage(), LANGUAGE_ZHONGWEN);  // before the answer
        language->onHostLanguage(c.answer);
        EXPECT_EQ(language->getCurrentLanguage(), c.current);
        EXPECT_EQ(store().contains("language"), c.stored);
        language->setCurrentLanguage(LANGUAGE_NONE);  // asked once per process, whatever the answer
        EXPECT_EQ(hostCalls("getLanguage"), 1);
    }
}

TEST_F(StateTest, EveryScoreIsWrittenWhenOneChanges) {
    MakeHairManager::getInstance()->setScore(7, 2);
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        // The default of -1 tells a missing key from a stored 0, so the eleven unchanged levels
        // must really have been written.
        EXPECT_EQ(store().getInt(TikoLocalManager::getHairScoreKey(level), -1), level == 7 ? 2 : 0);
    }
    EXPECT_EQ(TikoLocalManager::getHairScoreKey(3), "hair3_score");
}

}  // namespace
