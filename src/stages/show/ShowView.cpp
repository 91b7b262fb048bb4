// The show page; see ShowView.h.
#include "stages/show/ShowView.h"

#include <cmath>    // std::abs
#include <cstdlib>  // rand: sparkles and fireworks use the game's seeded rand()
#include <new>
#include <string>

#include "core/TikoEffectLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoReaderManager.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/formats/LayoutReader.h"
#include "promo/CaiNiXiHuanView.h"
#include "stages/show/PrintScreenView.h"

using namespace engine;

// Builds the show page, dresses the girl on it and answers touches. onRun loads the two layouts,
// then has the inherited make-up and hair methods work on the girl by swapping the UI node for a
// moment, and leaves a repeating action to add sparkles. A touch passes its target from
// onTouchBegan to the other two handlers through the click node. touchDown_ keeps the starting
// point for telling a tap from a drag, while lastPoint_ follows the finger so that each move adds
// just its own shift.
ShowView* ShowView::create() { return finishCreate(new (std::nothrow) ShowView()); }

Node* ShowView::child(const char* name) const { return getUINode() ? getUINode()->getChildByName(name) : nullptr; }

// child() searches under whatever the UI node is at that moment, so calls must not be nested:
// inside fn, "girl" would be looked for among the girl's own children. fn has to finish its work
// before it returns, because the page is put back right after it. Without a girl, fn does not run.
template <class Fn>
void ShowView::onGirlLayers(Fn fn) {
    Node* page = getUINode();
    Node* girl = child("girl");
    if (!girl) return;
    setUINode(girl);
    fn();
    setUINode(page);
}

void ShowView::onRun() {
    Node* bg = TikoReaderManager::getNodeFromStudio("3_bj.csb", ALIGN_CENTER, SCALE_BIG, 768, 1024);
    Node* ui = TikoReaderManager::getNodeFromStudio("3.csb", ALIGN_CENTER_BOTTOM, SCALE_SMALL, 768, 1024);
    // Without its layout the page is empty but still a page: the button layer leads on.
    if (!LayoutReader::isLoaded(ui)) log("ShowView: 3.csb did not load; no girl to show");
    setUIBgNode(bg);
    addChild(bg);
    setUINode(ui);
    addChild(ui);
    onGirlLayers([this] {
        addMakeUpErHuan(false, nullptr, Vec2());
        addMakeUpTouShi(false, nullptr, Vec2());
        addMakeUpXiangLian(false, nullptr, Vec2());
        addMakeUpYiFu(false, nullptr, Vec2());
    });
    runAction(Sequence::create(DelayTime::create(kPromotionDelay), CallFunc::create([] {
                                   if (CaiNiXiHuanView* strip = CaiNiXiHuanView::create())
                                       TikoUiLayer::getInstance()->addChild(strip);
                               })));
    // This swaps the UI node itself, so it stands between the two swapped blocks and not inside
    // one.
    changeTouFa();
    onGirlLayers([this] {
        changeGirl();
        onEye();
    });
    // The call comes before the delay, so the first sparkle appears as the action starts and the
    // next ones 3 seconds apart.
    runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([this] { addSparkle(); }), DelayTime::create(kSparkleEvery))));
    TikoSoundManager::getInstance()->onPlayEffect(kCheer);
}

void ShowView::changeTouFa() {
    onGirlLayers([this] {
        for (int part = 1; part <= 5; ++part) onTouFaChangDu(part);
        for (int part = 1; part <= 5; ++part) onTouFaYanse(part);
    });
}

void ShowView::addSparkle() {
    const Size win = Director::getInstance()->getWinSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    // A window size of zero would make the remainders below divide by zero.
    if (w <= 0 || h <= 0) return;
    const int x = rand() % w;
    const int y = rand() % h;
    const std::string file = "zhanshi" + std::to_string(rand() % 2 + 1) + ".plist";
    TikoEffectLayer::getInstance()->addParticle(file.c_str(), Vec2(float(x), float(y)));
}

void ShowView::addFirework() {
    const Size win = Director::getInstance()->getWinSize();
    const int w = static_cast<int>(win.width), h = static_cast<int>(win.height);
    // A draw of 9 gives 9 % 7 + 1 = 3, which starts at the top centre and draws no more numbers; a
    // draw of 4 gives 5, which draws two more for its place.
    const int n = fireworkFor(rand());
    const std::string file = "yanhua" + std::to_string(n) + ".plist";
    Vec2 at(win.width * 0.5f, win.height);
    if (!startsAtTopCentre(n) && w > 0 && h > 0) {
        // Drawing x in its own statement fixes the order of the two draws, which is unspecified
        // between two constructor arguments.
        const int x = rand() % w;
        at = Vec2(float(x), float(rand() % h));
    }
    TikoEffectLayer::getInstance()->addParticle(file.c_str(), at);
}

bool ShowView::onTouchBegan(Touch* touch, Event*) {
    touchDown_ = lastPoint_ = touch->getLocation();
    setClickNode(nullptr);
    Node* girl = child("girl");
    Node* body = girl ? girl->getChildByName("ren") : nullptr;
    if (getIsClickNode(body, touch->getLocation())) {
        setClickNode(girl);  // the girl wins over the buttons where they overlap
    } else if (getIsClickNode(child("save"), touch->getLocation())) {
        setClickNode(child("save"));
    } else if (getIsClickNode(child("lihua"), touch->getLocation())) {
        setClickNode(child("lihua"));
    }
    return getClickNode() != nullptr;
}

void ShowView::onTouchMoved(Touch* touch, Event*) {
    Node* girl = getClickNode();
    if (!girl || girl != child("girl") || !girl->getParent()) return;
    Node* parent = girl->getParent();
    // Both points go into the parent's space before they are subtracted, so the girl keeps up with
    // the finger when the parent is scaled: at scale 0.5, 10 points of finger travel become 20
    // units.
    const Vec2 now = parent->convertToNodeSpace(touch->getLocation());
    const Vec2 last = parent->convertToNodeSpace(lastPoint_);
    girl->setPosition(girl->getPosition() + (now - last));
    lastPoint_ = touch->getLocation();
}

void ShowView::onTouchEnded(Touch* touch, Event*) {
    Node* node = getClickNode();
    setClickNode(nullptr);
    if (!node) return;
    if (node == child("save")) {
        TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
        TikoEffectManager::getInstance()->playToFlatToInit(node, 1.f, 1.f);
        if (PrintScreenView* pop = PrintScreenView::create()) TikoUiLayer::getInstance()->addHideBannerUI(pop);
    } else if (node == child("lihua")) {
        TikoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
        TikoEffectManager::getInstance()->playToFlatToInit(node, 1.f, 1.f);
        addFirework();
    } else if (node == child("girl")) {
        const Vec2 p = touch->getLocation();
        // The cast drops the fraction, so a shift of 10.9 still counts as a tap and 11 does not.
        // Just the two end points are compared, whatever path the finger took between them.
        if (std::abs(int(p.x - touchDown_.x)) <= kTapSlop && std::abs(int(p.y - touchDown_.y)) <= kTapSlop)
            node->setScaleX(-node->getScaleX());
    }
}
