// The waiting overlay; see VideoLoadingView.h.
#include "locks/VideoLoadingView.h"

#include <new>

#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Dims the game and spins a picture at the middle of the visible area; without the picture, the
// gray layer stands alone.
VideoLoadingView* VideoLoadingView::create() { return finishCreate(new (std::nothrow) VideoLoadingView()); }

void VideoLoadingView::onRun() {
    setName(kViewName);
    addGrayLayer();
    Sprite* spinner = Sprite::create(kSpinnerPicture);
    if (!spinner) {
        log("VideoLoadingView: no picture %s", kSpinnerPicture);
        return;
    }
    const Size win = Director::getInstance()->getVisibleSize();
    spinner->setPosition(win.width / 2.f, win.height / 2.f);
    spinner->setScale(TikoScreenManager::getInstance()->getScreenBigScale680_1024());
    addChild(spinner);
    // The sprite runs the action that holds this callback, so a strong link here would let the
    // sprite keep itself alive.
    WeakPtr<Sprite> weak(spinner);
    spinner->runAction(RepeatForever::create(Sequence::create(
        RotateTo::create(kHalfTurnTime, 180.f), RotateTo::create(kHalfTurnTime, 360.f), CallFunc::create([weak] {
            // Each round ends at 360; back at 0, which looks the same, the next again turns 0 to
            // 180 to 360.
            if (Sprite* s = weak.get()) s->setRotation(0.f);
        }))));
}
