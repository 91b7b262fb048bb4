// Rating and support: the rating prompt on every third call until the player
// rates (also after a restart), its buttons and pictures per language, the
// language asked of the host once; the rate-us button; the support dialog's
// toggle stored on the touch itself, and only "close" closing it.
#include "UiFixture.h"

#include "core/LanguageManager.h"
#include "core/PublisherSettings.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoUiLayer.h"
#include "engine/render/Label.h"
#include "engine/storage/KeyValueStore.h"
#include "state/TikoLocalManager.h"
#include "support/KeFuBtnView.h"
#include "support/KeFuView.h"
#include "support/PingFenManager.h"
#include "support/PingFenView.h"
#include "support/RateUsView.h"

using namespace engine;

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class SupportTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        open(768, 1024);
        probe = addProbePage();
    }
    static bool check() { return PingFenManager::getInstance()->check_add_pingfen(); }
    static PingFenView* ratingPopUp() {
        for (Node* child : TikoUiLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<PingFenView*>(child)) return view;
        return nullptr;
    }
    static KeFuView* supportDialog() {
        for (Node* child : TikoUiLayer::getInstance()->getChildren())
            if (auto* view = dynamic_cast<KeFuView*>(child)) return view;
        return nullptr;
    }
    static Node* ratingButton(PingFenView* view, const char* name) {
        return view->getUINode()->getChildByName("bg")->getChildByName(name);
    }
    ProbePage* probe = nullptr;
};

TEST_F(SupportTest, RatingPromptOnEveryThirdCall) {
    const bool expected[] = {false, false, true, false, false, true, false, false, true};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(check(), expected[i]);
    }
    int popUps = 0;
    for (Node* child : TikoUiLayer::getInstance()->getChildren()) popUps += dynamic_cast<PingFenView*>(child) != nullptr;
    EXPECT_EQ(popUps, 3);
}

TEST_F(SupportTest, OnceRatedEveryThirdCallStillResetsTheCount) {
    TikoLocalManager::getInstance()->setHasPingFen(true);
    for (int i = 0; i < 7; ++i) EXPECT_FALSE(check());
    EXPECT_EQ(ratingPopUp(), nullptr);
    // The count has restarted at the 6th call: forgetting the rating now, the 9th shows.
    TikoLocalManager::getInstance()->setHasPingFen(false);
    EXPECT_FALSE(check());
    EXPECT_TRUE(check());
}

TEST_F(SupportTest, ConfirmRatesForGoodCancelAndCloseAskAgain) {
    struct Case {
        const char* button;
        bool rated;
    };
    const Case cases[] = {{"quxiao", false}, {"close", false}, {"queren", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        resetAllForTests();
        KeyValueStore::getInstance().setBool("has_pingfen", false);
        open(768, 1024);
        probe = addProbePage();
        advance(0.6f);
        check();
        check();
        ASSERT_TRUE(check());
        PingFenView* view = ratingPopUp();
        ASSERT_NE(view, nullptr);
        advance(0.6f);
        tapNode(ratingButton(view, c.button));
        tapNode(ratingButton(view, c.button));  // a second tap while it closes changes nothing
        EXPECT_EQ(hostCalls("onCommon"), c.rated ? 1 : 0);
        EXPECT_EQ(storedBool("has_pingfen", false), c.rated);
        EXPECT_GE(played("doudou.mp3"), 1);
        advance(0.6f);
        EXPECT_EQ(ratingPopUp(), nullptr);
        EXPECT_EQ(probe->began, 0);  // nothing reached the page

        check();
        check();
        EXPECT_EQ(check(), !c.rated);
        // A new process counts afresh and keeps the rating.
        restart();
        open(768, 1024);
        check();
        check();
        EXPECT_EQ(check(), !c.rated);
    }
}

TEST_F(SupportTest, RatingPopUpSwallowsTouchesBesideItsButtons) {
    check();
    check();
    ASSERT_TRUE(check());
    advance(0.6f);
    tap(Vec2(20.f, 20.f));
    tapNode(ratingButton(ratingPopUp(), "neirong"));
    EXPECT_EQ(probe->began, 0);
    EXPECT_NE(ratingPopUp(), nullptr);
    EXPECT_TRUE(TikoSDKManager::testCalls().empty());
}

TEST_F(SupportTest, RatingPicturesFollowTheLanguageAskedOnce) {
    const char* names[] = {"biaoti", "neirong", "queren", "quxiao"};
    // First launch: no language stored, the host is asked once; its answer (English) is stored.
    TikoLocalManager::getInstance()->onReadLocal();
    LanguageManager::getInstance()->setCurrentLanguage(LANGUAGE_NONE);
    EXPECT_EQ(hostCalls("getLanguage"), 1);
    check();
    check();
    ASSERT_TRUE(check());
    for (int i = 0; i < 4; ++i) {  // the layout's own (Chinese) pictures until the host answers
        const std::string shownPicture = picture(ratingButton(ratingPopUp(), names[i]));
        EXPECT_TRUE(endsWith(shownPicture, "pingfen_res/w_zhongwen_" + std::to_string(i + 1) + ".png"))
            << names[i] << " " << shownPicture;
    }
    LanguageManager::getInstance()->onHostLanguage(LANGUAGE_YINGYU);
    EXPECT_EQ(KeyValueStore::getInstance().getInt("language", 0), LANGUAGE_YINGYU);

    // Next launch: the stored language, the host is not asked; the English pictures show.
    restart();
    TikoLocalManager::getInstance()->onReadLocal();
    open(768, 1024);
    EXPECT_EQ(hostCalls("getLanguage"), 0);
    EXPECT_EQ(LanguageManager::getInstance()->getCurrentLanguage(), LANGUAGE_YINGYU);
    check();
    check();
    ASSERT_TRUE(check());
    for (int i = 0; i < 4; ++i) {
        const std::string shownPicture = picture(ratingButton(ratingPopUp(), names[i]));
        EXPECT_TRUE(endsWith(shownPicture, "pingfen_res/w_yingwen_" + std::to_string(i + 1) + ".png"))
            << names[i] << " " << shownPicture;
    }
}

TEST_F(SupportTest, RateUsButtonAsksTheHostAndStays) {
    RateUsView* rate = RateUsView::create();
    TikoMainLayer::getInstance()->addChild(rate, 2);
    Node* button = rate->getUINode()->getChildByName("common");
    EXPECT_TRUE(endsWith(picture(button), "rateus/pingjia_zhongwen.png"));
    tapNode(button);
    tapNode(button);
    EXPECT_EQ(hostCalls("onCommon"), 2);
    EXPECT_TRUE(shown(button));
    EXPECT_EQ(probe->began, 0);
    tap(Vec2(384.f, 512.f));  // beside it: the page's
    EXPECT_EQ(probe->began, 1);
}

TEST_F(SupportTest, SupportToggleIsStoredAtOnceAndOnlyCloseCloses) {
    TikoButtonLayer::getInstance()->setVisible(false);  // as on the home page
    KeFuBtnView* opener = KeFuBtnView::create();
    TikoMainLayer::getInstance()->addChild(opener, 2);
    Node* kefu = opener->getUINode()->getChildByName("kefu");
    EXPECT_FLOAT_EQ(kefu->getScaleX(), 1.f);
    tapNode(kefu);
    KeFuView* dialog = supportDialog();
    ASSERT_NE(dialog, nullptr);
    advance(0.6f);  // popped in
    Node* agree = dialog->getUINode()->getChildByName("btn_agree");
    Node* disagree = dialog->getUINode()->getChildByName("btn_disagree");
    EXPECT_TRUE(shown(agree));  // fresh install: no permission
    EXPECT_FALSE(disagree->isVisible());

    down(where(agree));
    EXPECT_TRUE(storedBool("isAuthority", false));  // on the touch itself
    EXPECT_FALSE(agree->isVisible());
    EXPECT_TRUE(shown(disagree));
    up(where(agree));
    tapNode(disagree);
    EXPECT_FALSE(storedBool("isAuthority", true));
    EXPECT_TRUE(shown(agree));

    tap(Vec2(5.f, 5.f));  // beside everything: swallowed
    tapNode(dialog->getUINode()->getChildByName("neirong"));
    advance(1.f);
    EXPECT_EQ(supportDialog(), dialog);
    EXPECT_EQ(probe->began, 0);

    tapNode(dialog->getUINode()->getChildByName("close"));
    advance(0.6f);
    EXPECT_EQ(supportDialog(), nullptr);

    // Opened again, it shows the stored state.
    TikoLocalManager::getInstance()->setIsAuthority(true);
    tapNode(kefu);
    ASSERT_NE(supportDialog(), nullptr);
    EXPECT_FALSE(supportDialog()->getUINode()->getChildByName("btn_agree")->isVisible());
    EXPECT_TRUE(supportDialog()->getUINode()->getChildByName("btn_disagree")->isVisible());
}

// The support address is the build's setting, written on the text's last
// line inside the panel; a build without one shows no address at all.
TEST_F(SupportTest, SupportAddressComesFromTheBuildAndIsHiddenWhenUnset) {
    for (const std::string email : {"", "help@salon.test"}) {
        SCOPED_TRACE("address \"" + email + "\"");
        PublisherSettings::setForTests("", email);
        KeFuView* dialog = KeFuView::create();
        ASSERT_NE(dialog, nullptr);
        TikoUiLayer::getInstance()->addChild(dialog);
        advance(0.6f);
        Node* text = dialog->getUINode()->getChildByName("neirong");
        auto* label = dynamic_cast<Label*>(text->getChildByName("email"));
        if (email.empty()) {
            EXPECT_EQ(label, nullptr);
        } else {
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->getString(), email);
            const Rect panel = dialog->getUINode()->getChildByName("bg")->getBoundingBox();
            const Vec2 left = dialog->getUINode()->convertToNodeSpace(label->convertToWorldSpace(Vec2(0, 0)));
            const Vec2 right = dialog->getUINode()->convertToNodeSpace(
                label->convertToWorldSpace(Vec2(label->getContentSize().width, label->getContentSize().height)));
            EXPECT_TRUE(panel.containsPoint(left) && panel.containsPoint(right)) << "the address lies on the panel";
        }
        dialog->removeFromParent();
    }
}

}  // namespace
