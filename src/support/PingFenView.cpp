// The rating pop-up; see PingFenView.h.
#include "support/PingFenView.h"

#include <new>

#include "core/LanguageManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "state/TikoLocalManager.h"

using namespace engine;

namespace {
// The English pictures, in the order title, text, confirm, cancel.
constexpr const char* kEnglish[][2] = {{"biaoti", "pingfen_res/w_yingwen_1.png"},
                                       {"neirong", "pingfen_res/w_yingwen_2.png"},
                                       {"queren", "pingfen_res/w_yingwen_3.png"},
                                       {"quxiao", "pingfen_res/w_yingwen_4.png"}};
}  // namespace

PingFenView* PingFenView::create() { return finishCreate(new (std::nothrow) PingFenView()); }

void PingFenView::onRun() {
    Node* ui = LayoutReader::createNode(kLayout);
    if (!LayoutReader::isLoaded(ui)) return failBuild("PingFenView", kLayout);  // a veil with no buttons traps
    addGrayLayer();
    ui->setScale(TikoScreenManager::getInstance()->getScreenSmallScale(768, 1024));
    setUINode(ui);
    addChild(ui);
    const Size win = Director::getInstance()->getVisibleSize();
    // The window's middle is converted into this view's space, because a child's position is
    // relative to its parent.
    ui->setPosition(convertToNodeSpace(Vec2(win.width / 2.f, win.height / 2.f)));
    // The three buttons are children of "bg", not of the layout's root.
    TouchArea::widenChildren(ui->getChildByName("bg"), {"queren", "quxiao", "close"});

    // The picture swap has to stay the last step: whatever is added after this return would not
    // run in Chinese.
    if (LanguageManager::getInstance()->getCurrentLanguage() == LANGUAGE_ZHONGWEN) return;
    for (const auto& swap : kEnglish) {
        // The cast gives null for a missing node and also for one that is not a sprite. Either
        // case, or a picture that does not load, skips this swap only: the layout's own picture
        // stays and the other swaps are still tried.
        auto* sprite = dynamic_cast<Sprite*>(panelChild(swap[0]));
        Texture2D* texture = TextureCache::getInstance().addImage(swap[1]);
        if (!sprite || !texture) {
            log("PingFenView: cannot show %s as %s", swap[0], swap[1]);
            continue;
        }
        sprite->setTexture(texture);
    }
}

// Finds nothing until setUINode has run, which is why onRun sets the node before it swaps
// pictures.
Node* PingFenView::panelChild(const char* name) const {
    Node* ui = getUINode();
    Node* bg = ui ? ui->getChildByName("bg") : nullptr;
    return bg ? bg->getChildByName(name) : nullptr;
}

bool PingFenView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (getIsClose()) return true;  // closing: no second rating, still nothing behind
    // The first hit wins, so where touch areas overlap, confirm goes before cancel and cancel
    // before close.
    for (const char* name : {"queren", "quxiao", "close"}) {
        Node* button = panelChild(name);
        if (getIsClickNode(button, touch->getLocation())) {
            setClickNode(button);
            break;
        }
    }
    // Claimed on a miss too, so a touch beside the buttons does not reach the page behind.
    return true;
}

void PingFenView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    TikoSoundManager::getInstance()->playClickToolDouDou();
    // Only confirm runs this block; the other two buttons go straight to the removal. The flag is
    // set without looking at a result from the host, so it records the tap on confirm.
    // PingFenManager reads it and then stops offering the pop-up.
    if (clicked->getName() == "queren") {
        TikoSDKManager::onCommon();
        TikoLocalManager::getInstance()->setHasPingFen(true);
    }
    TikoUiLayer::getInstance()->removeSUINode(this, ADD_UI_NODE, nullptr);
}
