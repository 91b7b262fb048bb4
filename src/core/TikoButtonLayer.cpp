// The common buttons; see TikoButtonLayer.h.
#include "core/TikoButtonLayer.h"

#include <new>

#include "core/TikoEffectLayer.h"
#include "core/TikoEffectManager.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSceneTable.h"
#include "core/TikoScreenManager.h"
#include "core/TikoSoundManager.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "state/TikoData.h"

using namespace engine;

namespace {
// Builds the corner buttons once in onRun and afterwards only moves, shows and hides them. The
// main menu's origin is the place of the settings button: onSetOn flies the other buttons out from
// there in multiples of step_, and onSetOff brings them back, the map to one step below. Which
// settings button is visible stands for the state of the menu, and isUnfolded reads it. Handlers
// treat a null sender as a call by the game itself and then skip the click. Buttons are held by
// weak links, so the methods check them for null before use.
constexpr const char* kClick = "click_btn.mp3";
constexpr float kHalfSpin = 0.15f;  // a settings button turns to 60 degrees and back in twice this
constexpr float kSpinAngle = 60.f;
constexpr float kPulseTime = 1.5f;  // the next button breathes between 0.8 and 1.2 of its size

#ifdef SALON_TESTING
std::function<Node*()>& testMoreGamesMaker() {
    static std::function<Node*()>* maker = new std::function<Node*()>();  // never destroyed
    return *maker;
}
#endif

// The resting scale of the buttons, measured against the 768 x 1024 design. It is asked for again
// at each use, while step_ keeps the value that onRun derived from it.
float buttonScale() { return TikoScreenManager::getInstance()->getScreenSmallScale(768, 1024); }
}  // namespace

LayerInstance<TikoButtonLayer> TikoButtonLayer::instance_;

TikoButtonLayer* TikoButtonLayer::getInstance() {
    return instance_.get([] { return finishCreate(new (std::nothrow) TikoButtonLayer()); },
                         [](TikoButtonLayer* layer) { layer->onRun(); });
}

#ifdef SALON_TESTING
void TikoButtonLayer::resetInstance() {
    testMoreGamesMaker() = nullptr;
    instance_.drop();
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Nodes, &TikoButtonLayer::resetInstance);
}

void TikoButtonLayer::setTestMoreGamesMaker(std::function<Node*()> maker) { testMoreGamesMaker() = std::move(maker); }
#endif

// Binds a member function as the tap callback. The lambda keeps a plain pointer to the layer,
// which relies on the item staying inside this layer's own menus. Gives null when the item cannot
// be made; onRun checks for that.
MenuItemImage* TikoButtonLayer::makeButton(const char* picture, const char* name,
                                           void (TikoButtonLayer::*handler)(Ref*)) {
    MenuItemImage* item = MenuItemImage::create(picture, "", [this, handler](Ref* sender) { (this->*handler)(sender); });
    if (!item) return nullptr;
    item->setName(name);
    item->setScale(buttonScale());
    item->setPosition(0.f, 0.f);
    return item;
}

Node* TikoButtonLayer::createMoreGamesBtn() {
#ifdef SALON_TESTING
    if (testMoreGamesMaker()) return testMoreGamesMaker()();
#endif
    return makeMoreGamesBtn();
}

// The order of the steps matters: step_ and the more-games button must exist before the first fold
// in step 7, because onSetOff places the map and the more-games button by them.
void TikoButtonLayer::onRun() {
    const float s = buttonScale();

    // 1. The nine buttons, scaled by s, at (0, 0).
    MenuItemImage* setOn = makeButton("mainbtn_set_on.png", "set_on", &TikoButtonLayer::onSetOn);
    MenuItemImage* setOff = makeButton("mainbtn_set_off.png", "set_off", &TikoButtonLayer::onSetOff);
    MenuItemImage* home = makeButton("mainbtn_home.png", "home", &TikoButtonLayer::onHome);
    // The picture shows the present state and the handler carries out the change, so the button
    // named music_on calls onMusicOff, and music_off calls onMusicOn.
    MenuItemImage* musicOn = makeButton("mainbtn_music_on.png", "music_on", &TikoButtonLayer::onMusicOff);
    MenuItemImage* musicOff = makeButton("mainbtn_music_off.png", "music_off", &TikoButtonLayer::onMusicOn);
    MenuItemImage* next = makeButton("mainbtn_next.png", "next", &TikoButtonLayer::onNext);
    MenuItemImage* common = makeButton("mainbtn_common.png", "common", &TikoButtonLayer::onCommon);
    MenuItemImage* map = makeButton("mainbtn_map.png", "map", &TikoButtonLayer::onMap);
    // Checked before any link is stored: after a failure the weak links stay null, and the
    // handlers find no button to move.
    if (!setOn || !setOff || !home || !musicOn || !musicOff || !next || !common || !map) {
        log("TikoButtonLayer: a button could not be made; the layer stays empty");
        return;
    }
    setOn_ = setOn;
    setOff_ = setOff;
    home_ = home;
    musicOn_ = musicOn;
    musicOff_ = musicOff;
    next_ = next;
    common_ = common;
    map_ = map;
    // Folded from the first frame: only the settings button (and the map below it) show.
    setOff->setVisible(false);
    home->setVisible(false);
    common->setVisible(false);

    // 2. The main menu (the settings buttons last, so they lie on top), and the next button's own menu.
    Menu* mainMenu = Menu::createWithItems({home, musicOn, musicOff, common, map, setOn, setOff});
    mainMenu->setName("main_menu");
    addChild(mainMenu);
    mainMenu_ = mainMenu;
    Menu* nextMenu = Menu::createWithItems({next});
    nextMenu->setName("next_menu");
    nextMenu->setPosition(0.f, 0.f);
    addChild(nextMenu);
    // The next button breathes down to 0.8 of its size: its touch area does not.
    for (MenuItemImage* item : {home, musicOn, musicOff, common, map, setOn, setOff, next}) TouchArea::widen(item);

    // 3. The band a display cut-out takes at the top.
    const Size win = Director::getInstance()->getVisibleSize();
    // The inset loses its fraction here: 47.6 becomes 47.
    const float top = static_cast<float>(static_cast<int>(TikoScreenManager::getInstance()->getTopInset()));

    // 4. Next: the top-right corner, breathing without end.
    const Size nextSize = next->getContentSize();
    // The resting scale is read before the pulse starts, so the position and both pulse sizes
    // derive from the same value. With a picture 100 wide, margin 10 and ns 1, the button is
    // placed 60 from the right edge; at the 1.2 peak its half width is also 60, so it just reaches
    // the edge.
    const float ns = next->getScaleX();
    next->setPosition(win.width - (nextSize.width / 2.f + margin_) * ns,
                      win.height - top - (nextSize.height / 2.f + margin_) * ns);
    next->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(kPulseTime, 0.8f * ns), ScaleTo::create(kPulseTime, 1.2f * ns))));

    // 5. The main menu: the top-left corner.
    const Size setSize = setOn->getContentSize();
    // One step is a settings picture plus its margin, scaled: width 90, margin 10 and s 0.5 give
    // 50. The menu itself is not scaled here, so its buttons' targets can be given directly in
    // steps.
    step_ = (setSize.width + margin_) * s;
    mainMenu->setPosition((setSize.width / 2.f + margin_) * setOn->getScaleX(),
                          win.height - top - (setSize.height / 2.f + margin_) * setOn->getScaleY());

    // 6. The more-games button, moved with the menu.
    if (Node* more = createMoreGamesBtn()) {
        addChild(more);
        more->setPosition(mainMenu->getPosition());
        moreGames_ = more;
    }

    // 7. Folded, without sound.
    onSetOff(nullptr);

    // 8. The stored sound flag picks the music button and applies the music state.
    if (TikoSoundManager::getInstance()->getSoundFlag()) {
        onMusicOn(nullptr);
    } else {
        onMusicOff(nullptr);
    }

    // 9. The timers' host.
    Node* timers = Node::create();
    timers->setName("cc_node");
    addChild(timers);
}

void TikoButtonLayer::onEnter() {
    Layer::onEnter();
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    // Began answers true only while the menu is unfolded, so an end or a cancel reaches the layer
    // only for a touch that is meant to fold it.
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_.putWithSceneGraphPriority(listener, this);
}

void TikoButtonLayer::onExit() {
    listener_.clear();
    Layer::onExit();
}

// The answer follows the settings animation, not the tap: showLater reveals setOff_ 0.3 s after
// unfolding begins, and spinAway hides it 0.3 s after folding begins. Until then the earlier
// answer still holds.
bool TikoButtonLayer::isUnfolded() const {
    Node* setOff = setOff_.get();
    if (!setOff || !setOff->isVisible()) return false;
    return TikoScreenManager::getInstance()->getScreenNodeVisible(setOff);  // not while the layer is hidden
}

// While the menu is open, a tap anywhere beside its buttons folds it and reaches nothing else.
bool TikoButtonLayer::onTouchBegan(Touch*, Event*) { return isUnfolded(); }

// The null sender makes this fold silent; the tap beside the menu is not a button press.
void TikoButtonLayer::onTouchEnded(Touch*, Event*) { onSetOff(nullptr); }

void TikoButtonLayer::changeScene() {
    const SCENE_BUTTONS shown = TikoSceneTable::currentRow().buttons;
    setVisible(shown != BUTTONS_NONE);
    // Next and map stay set inside a hidden layer, as on the stage pages.
    const bool stageButtons = shown != BUTTONS_MENU;
    // Sets the flag directly and so skips the sparkle and sound of setNextVisible. Afterwards the
    // button counts as shown on a stage page, and a page that wants the sparkle must first hide it
    // with setNextVisible(false).
    if (Node* next = next_.get()) next->setVisible(stageButtons);
    if (Node* map = map_.get()) map->setVisible(stageButtons);
    // Must come after the map's visibility is set, because the fold reads it to place the
    // more-games button.
    onSetOff(nullptr);
}

bool TikoButtonLayer::getNextVisible() const {
    Node* next = next_.get();
    return next && next->isVisible();
}

void TikoButtonLayer::setNextVisible(bool visible) {
    Node* next = next_.get();
    if (!next) return;
    // Asking again for a button that already shows does nothing, so the sparkle and sound mark
    // only the change from hidden to shown.
    if (next->isVisible() && visible) return;
    next->setVisible(visible);
    if (!visible) return;
    TikoEffectLayer::getInstance()->addParticle("xiaoxing.plist", next);
    TikoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

// --- Unfold and fold -----------------------------------------------------------------

void TikoButtonLayer::flyButton(Node* button, const Vec2& target, float angle, bool hideAtEnd) {
    if (!button) return;
    // Drops what is left of an earlier flight, above all a pending Hide, which would otherwise
    // make the button vanish after a quick fold and unfold.
    button->stopAllActions();
    std::vector<FiniteTimeAction*> steps = {
        Spawn::create(EaseBackOut::create(MoveTo::create(kMoveTime, target)), RotateTo::create(kMoveTime, angle)),
        RotateTo::create(kSpinBack, 0.f)};
    // Hide comes after both turns, 0.4 s after the start, so the button stays visible for the
    // whole way home.
    if (hideAtEnd) steps.push_back(Hide::create());
    button->runAction(Sequence::create(steps));
}

void TikoButtonLayer::spinAway(Node* button) {
    if (!button) return;
    button->stopAllActions();
    // No rotation is reset first: if a spin is interrupted, the new one starts from the angle
    // reached and still ends upright.
    button->runAction(Sequence::create(RotateTo::create(kHalfSpin, kSpinAngle), RotateTo::create(kHalfSpin, 0.f),
                                       Hide::create()));
}

void TikoButtonLayer::showLater(Node* button) {
    if (!button) return;
    // Also cancels a spinAway that was still running on this button. Its turn may have stopped
    // halfway, hence the rotation set to 0 below. The button is not hidden here, so one that had
    // not yet vanished simply stays.
    button->stopAllActions();
    button->setRotation(0.f);
    // The wait equals the full length of spinAway, 2 x 0.15 = 0.3 s, so this button appears as the
    // other one goes.
    button->runAction(Sequence::create(DelayTime::create(2.f * kHalfSpin), Show::create()));
}

void TikoButtonLayer::onSetOn(Ref*) {
    TikoSoundManager::getInstance()->onPlayEffect(kClick);
    spinAway(setOn_.get());
    showLater(setOff_.get());

    const float f = step_;
    // Both music buttons fly to the same place, one step down; the stored flag decides which of
    // them is seen there.
    const bool soundOn = TikoSoundManager::getInstance()->getSoundFlag();
    if (Node* home = home_.get()) {
        home->setVisible(true);
        flyButton(home, Vec2(f, 0.f), kSpinAngle, false);
    }
    if (Node* musicOn = musicOn_.get()) {
        musicOn->setVisible(soundOn);
        flyButton(musicOn, Vec2(0.f, -f), -kSpinAngle, false);
    }
    if (Node* musicOff = musicOff_.get()) {
        musicOff->setVisible(!soundOn);
        flyButton(musicOff, Vec2(0.f, -f), -kSpinAngle, false);
    }
    if (Node* common = common_.get()) {
        common->setVisible(true);
        flyButton(common, Vec2(0.f, -2.f * f), -kSpinAngle, false);
    }
    Node* map = map_.get();
    // The map is moved but never shown here: its visibility belongs to changeScene, and it stays
    // hidden on the map page.
    if (map) flyButton(map, Vec2(0.f, -3.f * f), -kSpinAngle, false);

    // The more-games button, in layer coordinates, below the last button.
    Node* more = moreGames_.get();
    Menu* menu = mainMenu_.get();
    if (more && menu) {
        const Vec2 origin = menu->getPosition();
        // The button is a child of the layer, not of the menu, so the menu's position is added by
        // hand. With f = 100 the map takes the third step and the button goes 420 below the
        // origin; without the map it moves up to 320.
        const float below = (map && map->isVisible()) ? f * 4.f + kPromoGap : f * 3.f + kPromoGap;
        flyButton(more, Vec2(origin.x, origin.y - below), -kSpinAngle, false);
    }
}

// May be called at any time, also when already folded: the buttons then fly to where they are, and
// the settings buttons end in the same state.
void TikoButtonLayer::onSetOff(Ref* sender) {
    if (sender) TikoSoundManager::getInstance()->onPlayEffect(kClick);
    showLater(setOn_.get());
    spinAway(setOff_.get());

    const float f = step_;
    flyButton(home_.get(), Vec2(0.f, 0.f), kSpinAngle, true);
    flyButton(musicOn_.get(), Vec2(0.f, 0.f), -kSpinAngle, true);
    flyButton(musicOff_.get(), Vec2(0.f, 0.f), -kSpinAngle, true);
    flyButton(common_.get(), Vec2(0.f, 0.f), -kSpinAngle, true);
    // The map stays under the settings button on the stage pages.
    Node* map = map_.get();
    if (map) flyButton(map, Vec2(0.f, -f), -kSpinAngle, false);

    Node* more = moreGames_.get();
    Menu* menu = mainMenu_.get();
    if (more && menu) {
        const Vec2 origin = menu->getPosition();
        // The same rule as when unfolded, with only the map possibly in between: for f = 100, 220
        // below the origin with the map and 120 without.
        const float below = (map && map->isVisible()) ? f * 2.f + kPromoGap : f + kPromoGap;
        flyButton(more, Vec2(origin.x, origin.y - below), -kSpinAngle, false);
    }
}

// --- The other buttons -------------------------------------------------------------------

void TikoButtonLayer::onHome(Ref*) {
    // Folds with a null sender, so that the tap gives a single click, the one played at the end.
    onSetOff(nullptr);
    TikoScreenManager::getInstance()->changeScene(SCENE_HOME, true);
    TikoSoundManager::getInstance()->onPlayEffect(kClick);
}

void TikoButtonLayer::onMap(Ref*) {
    onSetOff(nullptr);
    TikoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
    TikoSoundManager::getInstance()->onPlayEffect(kClick);
}

void TikoButtonLayer::onNext(Ref*) {
    TikoSoundManager::getInstance()->onPlayEffect(kClick);
    // The target is taken from the row of the current scene, so it has to be read before the
    // change takes effect.
    TikoScreenManager::getInstance()->changeScene(TikoSceneTable::currentRow().next, true);
}

void TikoButtonLayer::updateMusicButtons() {
    const bool soundOn = TikoSoundManager::getInstance()->getSoundFlag();
    MenuItemImage* musicOn = musicOn_.get();
    if (musicOn) musicOn->setVisible(soundOn);
    // Derived from the other button rather than from the flag, so the two are never both shown or
    // both hidden. If musicOn_ is gone, this one shows whatever the flag says.
    if (MenuItemImage* musicOff = musicOff_.get()) musicOff->setVisible(!(musicOn && musicOn->isVisible()));
}

void TikoButtonLayer::onMusicOff(Ref* sender) {
    if (sender) TikoSoundManager::getInstance()->onPlayEffect(kClick);  // start-up applies the flag silently
    // The sound manager goes first, because updateMusicButtons then reads the flag from it to
    // choose the button.
    TikoSoundManager::getInstance()->onStopSound();
    updateMusicButtons();
    if (MenuItemImage* musicOff = musicOff_.get()) {
        // The scale handed over is the resting one, not the button's current scale, which may be
        // in the middle of an earlier animation.
        const float s = buttonScale();
        TikoEffectManager::getInstance()->playToFlatToInit(musicOff, s, s);
    }
}

void TikoButtonLayer::onMusicOn(Ref* sender) {
    if (sender) TikoSoundManager::getInstance()->onPlayEffect(kClick);  // start-up applies the flag silently
    TikoSoundManager::getInstance()->onPlaySound();
    updateMusicButtons();
    if (MenuItemImage* musicOn = musicOn_.get()) {
        const float s = buttonScale();
        TikoEffectManager::getInstance()->playToFlatToInit(musicOn, s, s);
    }
}

void TikoButtonLayer::onCommon(Ref*) {
    TikoSDKManager::showCommon();
    TikoSoundManager::getInstance()->onPlayEffect(kClick);
    if (MenuItemImage* common = common_.get()) {
        const float s = buttonScale();
        TikoEffectManager::getInstance()->playToFlatToInit(common, s, s);
    }
}

// --- Ad throttles ------------------------------------------------------------------------------

bool TikoButtonLayer::getCanBeShowFull() {
    if (!canShowFull_) return false;
    // Asking uses up the permission: the pause starts with this call, whether or not the caller
    // then shows an ad. A second call 3 s later gets false.
    canShowFull_ = false;
    if (Node* timers = timerNode()) {
        // The callback uses the layer through a plain pointer, which is why its timer belongs to a
        // child of this same layer.
        timers->runAction(Sequence::create(DelayTime::create(kFullAdPause), CallFunc::create([this] { canShowFull_ = true; })));
    }
    return true;
}

void TikoButtonLayer::setBannerClose() {
    Node* timers = timerNode();
    if (!timers) return;
    // This only clears the flag in TikoData when the 120 s are over; it does not set it at the
    // start.
    timers->runAction(Sequence::create(DelayTime::create(kBannerPause),
                                       CallFunc::create([] { TikoData::getInstance()->setBannerClose(false); })));
}
