// The logo page; see LogoView.h.
#include "pages/LogoView.h"

#include <new>

#include "core/TikoSDKManager.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

using namespace engine;

LogoView* LogoView::create() { return finishCreate(new (std::nothrow) LogoView()); }

void LogoView::onRun() {
    TikoScreenManager* screen = TikoScreenManager::getInstance();
    const Size win = Director::getInstance()->getVisibleSize();

    Sprite* sky = Sprite::create("loader/logo_bj.png");  // covers the window
    sky->setName("logo_bj");
    sky->setScale(screen->getScreenBigScale(680.f, 1024.f));
    sky->setPosition(win.width / 2.f, win.height / 2.f);
    addChild(sky);

    Sprite* icon = Sprite::create("loader/logo_icon.png");  // the whole icon fits
    icon->setName("logo_icon");
    icon->setScale(screen->getScreenSmallScale(643.f, 571.f));
    icon->setPosition(win.width / 2.f, win.height / 2.f);
    addChild(icon);

    // A host whose splash never reports back must not keep the child on the
    // logo: after kSplashTimeout the page goes on as if the splash had closed.
    runAction(Sequence::create(DelayTime::create(kSplashDelay), CallFunc::create([] { TikoSDKManager::showSplash(); }),
                               DelayTime::create(kSplashTimeout),
                               CallFunc::create([] { TikoSDKManager::onSplashOver(); })));
}
