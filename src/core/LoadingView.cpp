// The loading cover; see LoadingView.h.
#include "core/LoadingView.h"

#include <new>

#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {
constexpr const char* kBack = "loader/logo_bj.png";
constexpr const char* kLogo = "loader/logo_cn.png";
}  // namespace

const std::vector<std::string>& LoadingView::pictures() {
    static const std::vector<std::string> all{kBack, kLogo};
    return all;
}

LoadingView* LoadingView::create() { return finishCreate(new (std::nothrow) LoadingView()); }

void LoadingView::onEnter() {
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    listener_.putWithSceneGraphPriority(listener, this);

    if (!built_) {
        built_ = true;
        TikoScreenManager* screen = TikoScreenManager::getInstance();
        const Size win = Director::getInstance()->getVisibleSize();
        Sprite* back = Sprite::create(kBack);
        back->setName("logo_bj");
        back->setPosition(win.width / 2.f, win.height / 2.f);
        back->setScale(screen->getScreenFullScaleX(680.f), screen->getScreenFullScaleY(1024.f));
        back->setOpacity(0);
        back->runAction(FadeTo::create(kFadeIn, 255));
        addChild(back);
        Sprite* logo = Sprite::create(kLogo);
        logo->setName("logo_cn");
        logo->setPosition(win.width / 2.f, win.height / 2.f);
        logo->setScale(screen->getScreenSmallScale(680.f, 680.f));
        logo->setOpacity(0);
        logo->runAction(FadeTo::create(kFadeIn, 255));
        addChild(logo);
        // Once the card is whole it holds still: it is drawn into the picture for
        // the dissolve then, under cover, and the tiles reuse that picture, so
        // the frames of the dissolve draw less than the card itself.
        setHoldsStill(true);
        runAction(Sequence::create(DelayTime::create(kTilesAt), CallFunc::create([this] { prepareTiles(); })));
    }
    GridNode::onEnter();
}

void LoadingView::onExit() {
    listener_.clear();
    GridNode::onExit();
}

void LoadingView::onClear() {
    setGridSize(8, 8);
    fadeOutTiles(kDissolve);
    runAction(Sequence::create(DelayTime::create(kDissolve), RemoveSelf::create()));
}
