// Menus: which item a touch selects, when it activates, and what the finger sees.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// Plays finger touches into a menu through the director, the way a running game would receive
// them, and checks what the menu did. Before each test a new menu with two items goes on the
// fixture's scene, and each item's callback appends its index to a shared list, so a test sees
// both which item fired and how often. A touch is sent as Began, then moves if there are any, then
// Ended or Cancelled. The list grows through a test, so loops over cases clear it before each
// touch.
class MenuTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        menu = Menu::create();
        menu->setPosition(0, 0);
        scene->addChild(menu);
        // Two 100 x 100 buttons centred at (100, 100) and (300, 100).
        for (int i = 0; i < 2; ++i) {
            // The index is captured by value because the callback runs after the loop variable is
            // gone. With no pressed picture given, the pressed state has to show as a tint.
            auto* item = MenuItemSprite::create(Sprite::createWithTexture(Texture2D::create(100, 100)), nullptr,
                                                nullptr, [this, i](Ref*) { taps.push_back(i); });
            // The items cover x 50..150 and 250..350, which leaves a gap between them for the
            // slide cases.
            item->setPosition(100.f + 200.f * i, 100.f);
            menu->addChild(item);
            items.push_back(item);
        }
    }
    void touch(TouchPhase phase, float x, float y) { director()->handleTouch(phase, Vec2(x, y)); }

    Menu* menu = nullptr;
    std::vector<MenuItemSprite*> items;
    std::vector<int> taps;
};

TEST_F(MenuTest, TapsAndSlides) {
    struct Case {
        const char* name;
        std::vector<Vec2> path;  // down, moves..., up
        std::vector<int> expectedTaps;
    };
    // The edge case touches the first item's top right corner, so borders count as inside. (190,
    // 100) lies in the gap and (190, 300) is clear of both items. In the last case the finger
    // lifts on the second item, but a touch that began on no item never belongs to the menu.
    const std::vector<Case> cases = {
        {"tap on the first", {{100, 100}, {100, 100}}, {0}},
        {"tap on an edge", {{150, 150}, {150, 150}}, {0}},
        {"slide off and lift outside", {{100, 100}, {190, 100}, {190, 100}}, {}},
        {"slide from one item to the other", {{100, 100}, {300, 100}, {300, 100}}, {1}},
        {"slide off and back", {{100, 100}, {190, 300}, {110, 90}, {110, 90}}, {0}},
        {"down between items", {{200, 100}, {300, 100}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps.clear();
        touch(TouchPhase::Began, c.path.front().x, c.path.front().y);
        // Only the points between the first and the last are moves, so a two-point path sends
        // none. The slide cases repeat their last point so that the finger has moved there before
        // it lifts.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) touch(TouchPhase::Moved, c.path[i].x, c.path[i].y);
        touch(TouchPhase::Ended, c.path.back().x, c.path.back().y);
        EXPECT_EQ(taps, c.expectedTaps);
    }
}

// A shrinking picture keeps its minimum touch size, about its middle.
TEST_F(MenuTest, MinimumTouchSizeHoldsWhileThePictureShrinks) {
    items[0]->setMinTouchSize(Size(160, 120));
    items[0]->setScale(0.5f);  // the picture covers 75..125
    // The minimum is not scaled with the picture: 160 x 120 about (100, 100) gives x 20..180 and y
    // 40..160. All points but the first miss the small picture, so only the minimum can accept
    // them.
    struct Case {
        Vec2 at;
        bool taps;
    } const cases[] = {{{100, 100}, true}, {{179, 100}, true}, {{21, 100}, true}, {{100, 159}, true},
                       {{100, 161}, false}, {{181, 100}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        taps.clear();
        touch(TouchPhase::Began, c.at.x, c.at.y);
        touch(TouchPhase::Ended, c.at.x, c.at.y);
        EXPECT_EQ(taps, c.taps ? std::vector<int>{0} : std::vector<int>{});
    }
    items[0]->setScale(2.f);  // larger than the minimum: the picture's own box
    EXPECT_EQ(items[0]->rect().size, Size(200, 200));
}

TEST_F(MenuTest, PressedItemIsDarkenedWithoutAPressedPicture) {
    touch(TouchPhase::Began, 100, 100);
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_EQ(items[0]->getNormalImage()->getColor(), Color3B(200, 200, 200));
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(items[0]->getNormalImage()->getColor(), Color3B::WHITE);
}

TEST_F(MenuTest, PressedPictureReplacesTheNormalOne) {
    auto* item = MenuItemSprite::create(Sprite::createWithTexture(Texture2D::create(50, 50)),
                                        Sprite::createWithTexture(Texture2D::create(50, 50)), nullptr, nullptr);
    item->setPosition(500, 500);
    menu->addChild(item);
    touch(TouchPhase::Began, 500, 500);
    EXPECT_FALSE(item->getNormalImage()->isVisible());
    EXPECT_TRUE(item->getSelectedImage()->isVisible());
    // Cancelling must undo the pressed look too, without going through an activation.
    touch(TouchPhase::Cancelled, 500, 500);
    EXPECT_TRUE(item->getNormalImage()->isVisible());
}

TEST_F(MenuTest, HiddenDisabledOrCoveredItemsDoNotAnswer) {
    items[0]->setVisible(false);
    items[1]->setEnabled(false);
    int below = 0;
    auto* l = EventListenerTouchOneByOne::create();
    // Returning false leaves the touch unclaimed, so this listener only counts the touches the
    // menu let through.
    l->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return false;
    };
    director()->getEventDispatcher().addEventListenerWithFixedPriority(l, 1);
    for (float x : {100.f, 300.f}) {
        touch(TouchPhase::Began, x, 100);
        touch(TouchPhase::Ended, x, 100);
    }
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(below, 2);  // the touches fell through
    // The item is enabled again so that only the hidden menu can stop the next tap.
    items[1]->setEnabled(true);
    menu->setVisible(false);
    touch(TouchPhase::Began, 300, 100);
    touch(TouchPhase::Ended, 300, 100);
    EXPECT_TRUE(taps.empty());
    menu->setVisible(true);
    touch(TouchPhase::Began, 300, 100);
    touch(TouchPhase::Ended, 300, 100);
    EXPECT_EQ(taps, std::vector<int>{1});
    // Two touches fell through in the loop and one past the hidden menu; the last tap adds
    // nothing.
    EXPECT_EQ(below, 3);  // a claimed tap is swallowed
}

TEST_F(MenuTest, CallbackMayRemoveTheMenu) {
    // The menu is taken off the scene while it is still handling the touch that ended, and the
    // frame stepped afterwards must cope with that.
    items[0]->setCallback([this](Ref*) { menu->removeFromParent(); });
    touch(TouchPhase::Began, 100, 100);
    touch(TouchPhase::Ended, 100, 100);
    director()->stepFrame();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(MenuTest, MissingPictureGivesAnEmptyItem) {
    MenuItemImage* item = MenuItemImage::create("no_such_button.png", "", nullptr);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getNormalImage()->getTexture(), nullptr);
    EXPECT_TRUE(logged("no_such_button.png"));
}

}  // namespace
