// The layer of the buttons that stay on screen across the stage pages: a
// settings button in the top-left corner that unfolds a small menu (home,
// music on/off, the host's common page, map and the more-games button), and a
// pulsing next button in the top-right corner that a stage shows when the
// player may move on. It also owns the two ad throttles: one interstitial per
// 10 s, and a 120 s banner pause after the player closed the banner.
//
// Design note: both timers run on the empty child "cc_node", which lives as
// long as the layer (the button layer is never cleared), so they survive page
// changes. Unfold and fold may interrupt each other: every button first stops
// what it was doing, so the last tap always wins.
#pragma once

#include <functional>

#include "core/LayerInstance.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/events/ListenerSlot.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Menu;
class MenuItemImage;
class Ref;
class Touch;
}  // namespace engine

class TikoButtonLayer : public engine::Layer {
public:
    static constexpr float kMargin = 10.f;
    static constexpr float kFullAdPause = 10.f;   // between two allowed interstitials
    static constexpr float kBannerPause = 120.f;  // after the player closed the banner
    static constexpr float kMoveTime = 0.3f;      // a menu button flies out or home
    static constexpr float kSpinBack = 0.1f;      // ... then turns upright again
    static constexpr float kPromoGap = 20.f;      // the more-games button below the last menu button

    static TikoButtonLayer* getInstance();  // created and built on first use; the singleton keeps one reference
#ifdef SALON_TESTING
    static void resetInstance();
    // Stands in for the more-games button while it is not part of the game
    // (set before the layer is first made; an empty maker restores the real one).
    static void setTestMoreGamesMaker(std::function<engine::Node*()> maker);
#endif

    // --- Page changes and stages ------------------------------------------------------
    void onRun();
    // Before each new page: the buttons the scene's row shows (the whole
    // layer hidden on the logo, home and role pages; next and map hidden on
    // the map); the menu folds without sound.
    void changeScene();
    // Showing a hidden next button adds the sparkle "xiaoxing.plist" there and plays "lingling.mp3".
    void setNextVisible(bool visible);
    bool getNextVisible() const;

    // --- Ad throttles ---------------------------------------------------------------------
    // The interstitial throttle: true at most once per 10 s.
    bool getCanBeShowFull();
    // 120 s after the player closed the banner, it may show again.
    void setBannerClose();

    // --- Button handlers (sender: the tapped item; null when the game folds by itself) ----
    void onSetOn(engine::Ref* sender);
    void onSetOff(engine::Ref* sender);  // the click sound only for a real tap
    void onHome(engine::Ref* sender);
    void onMap(engine::Ref* sender);
    void onNext(engine::Ref* sender);
    // The music switch; run with a null sender at start-up, which shows the
    // right button and applies the stored flag without the click.
    void onMusicOff(engine::Ref* sender);
    void onMusicOn(engine::Ref* sender);
    void onCommon(engine::Ref* sender);

    // Whether the menu is unfolded: the settings-close button shows.
    bool isUnfolded() const;
    // The step between two unfolded buttons, in layer units.
    float getStep() const { return step_; }
    engine::Menu* getMainMenu() const { return mainMenu_.get(); }
    engine::Node* getMoreGamesBtn() const { return moreGames_.get(); }

protected:
    TikoButtonLayer() = default;
    ~TikoButtonLayer() override = default;  // the listener slot removes the listener
    void onEnter() override;
    void onExit() override;

private:
    engine::MenuItemImage* makeButton(const char* picture, const char* name,
                                      void (TikoButtonLayer::*handler)(engine::Ref*));
    engine::Node* createMoreGamesBtn();
    // The promotion's more-games button (MoreGamesBtnView). The promotion
    // views stand above the framework: the game defines this, in
    // app/TikoPromoPlugs.cpp.
    static engine::Node* makeMoreGamesBtn();
    engine::Node* timerNode() const { return getChildByName("cc_node"); }
    // Stops the button, shows it when asked, and flies it to target turning to
    // angle; it turns upright in 0.1 s and hides at the end when hideAtEnd.
    void flyButton(engine::Node* button, const engine::Vec2& target, float angle, bool hideAtEnd);
    // The settings button that gives way: a turn to 60 degrees and back, then hidden.
    void spinAway(engine::Node* button);
    // The settings button that comes: shown after 0.3 s.
    void showLater(engine::Node* button);
    void updateMusicButtons();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);

    float margin_ = kMargin;
    bool canShowFull_ = true;
    float step_ = 0.f;  // f = (settings picture width + margin) x s
    engine::WeakPtr<engine::MenuItemImage> setOn_;
    engine::WeakPtr<engine::MenuItemImage> setOff_;
    engine::WeakPtr<engine::MenuItemImage> home_;
    engine::WeakPtr<engine::MenuItemImage> musicOn_;
    engine::WeakPtr<engine::MenuItemImage> musicOff_;
    engine::WeakPtr<engine::MenuItemImage> next_;
    engine::WeakPtr<engine::Node> moreGames_;  // MoreGamesBtnView; may be absent
    engine::WeakPtr<engine::MenuItemImage> common_;
    engine::WeakPtr<engine::MenuItemImage> map_;
    engine::WeakPtr<engine::Menu> mainMenu_;
    engine::ListenerSlot listener_;
    static LayerInstance<TikoButtonLayer> instance_;
};
