// The stage-end balloons; see StepEndView.h.
#include "pages/StepEndView.h"

#include <cstdlib>  // rand: flight times come from the game's seeded rand()
#include <new>
#include <string>

#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Sprite.h"

using namespace engine;

// Launches the balloons in one loop when the view is built and then leaves them to their actions,
// which move each one up and remove it. Nothing is kept about them in the view, and no later call
// is needed. The last can leave the screen 3.7 s after the start: 0.8 s of delay plus the longest
// flight of 2.9 s.
StepEndView* StepEndView::create() { return finishCreate(new (std::nothrow) StepEndView()); }

void StepEndView::onRun() {
    const Size win = Director::getInstance()->getVisibleSize();
    const float s = TikoScreenManager::getInstance()->getScreenSmallScale(768, 1024);
    for (int i = 0; i < kBalloons; ++i) {
        const int k = i % 5 + 1;  // five pictures, five columns, each used twice
        Sprite* balloon = Sprite::create("stepend/qiqiu" + std::to_string(k) + ".png");
        if (!balloon) continue;
        addChild(balloon);
        balloon->setScale(s);
        // Sixths of the width put five columns at equal distances: on a width of 768 they stand at
        // 128, 256, 384, 512 and 640.
        const float x = win.width / 6.f * static_cast<float>(k);
        balloon->setPosition(x, -(balloon->getContentSize().height / 2.f) * s);  // just below the bottom edge
        const float flight = static_cast<float>(std::rand() % 20 + 10) / 10.f;     // 1.0 to 2.9 s
        FiniteTimeAction* rise = MoveTo::create(flight, Vec2(x, win.height));
        if (i < 5)
            balloon->runAction(Sequence::create(rise, RemoveSelf::create()));
        else
            balloon->runAction(Sequence::create(DelayTime::create(kSecondWave), rise, RemoveSelf::create()));
    }
    TikoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}
