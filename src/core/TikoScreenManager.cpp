// Page switching and screen scales; see TikoScreenManager.h.
#include "core/TikoScreenManager.h"

#include <algorithm>
#include <cstdlib>  // rand: the background tune is drawn with the game's seeded rand()
#include <string>
#include <vector>

#include "core/LoadingView.h"
#include "core/TikoBgLayer.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoSDKManager.h"
#include "core/TikoSceneTable.h"
#include "core/TikoSoundManager.h"
#include "core/TikoUiLayer.h"
#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {
// Switches pages by emptying the shared layers and adding the new page to the main layer, either
// at once or in timed steps run by a loading cover. changeScene stores the scene first; the later
// steps read it back, startPrefetch to choose the pictures and loadingCallBack to apply the row
// and create the page. Two texture prefetches are kept apart: the page's, ended once the page is
// built, and the cover's, kept from one change to the next. The remaining methods work out scales
// from the visible window and walk up the node tree for scale and visibility.
constexpr float kChaYeDelay = 0.5f;  // the interstitial request after every change
// Counted from the change, the layers are cleared at 0.3 s, the caches purged at 0.6 s, the page
// built at 0.9 s and the cover told to go at 1.1 s.
constexpr float kCoverStep = 0.3f;   // cover up, clear, purge, build: 0.3 s apart
constexpr float kCoverHold = 0.2f;   // the new page shows under the cover before it dissolves

Size window() { return Director::getInstance()->getVisibleSize(); }
}  // namespace

TikoScreenManager* TikoScreenManager::instance_ = nullptr;

TikoScreenManager* TikoScreenManager::getInstance() {
    if (!instance_) instance_ = new TikoScreenManager();
    return instance_;
}

#ifdef SALON_TESTING
void TikoScreenManager::resetInstance() {
    // Both prefetches are ended before the delete, because their ids are kept only in this object.
    if (instance_) {
        instance_->endPrefetch();
        TextureCache::getInstance().endPrefetch(instance_->coverPrefetch_);
    }
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoScreenManager::resetInstance);
}
#endif

void TikoScreenManager::changeScene(CURRENTSCENE scene, bool withLoading) {
    endPrefetch();  // a change made under the cover replaces that change, and its prefetch
    forgetPendingUnlock();
    currentScene_ = scene;
    if (Scene* running = Director::getInstance()->getRunningScene()) {
        // This action belongs to the running scene and not to the cover, so taking a cover down
        // does not cancel the request.
        running->runAction(Sequence::create(DelayTime::create(kChaYeDelay),
                                            CallFunc::create([] { TikoSDKManager::showChaYeAds(); })));
    }
    TikoButtonLayer::getInstance()->setNextVisible(false);
    TikoSDKManager::hideBanner();
    // Takes down a cover left from an earlier change, so it has to come before the new cover is
    // added to this same layer.
    TikoEffectLayer::getInstance()->removeAllChildren();

    if (!withLoading) {
        // The launch's first page comes this way: its first frame is not kept
        // waiting for the card's pictures, which come in a moment later.
        if (Scene* running = Director::getInstance()->getRunningScene())
            running->runAction(Sequence::create(DelayTime::create(kCoverStep), CallFunc::create([] {
                TikoScreenManager::getInstance()->prefetchCover();
            })));
        else
            prefetchCover();
        // The UI layer is not emptied on this path, so pop-ups there stay up; the covered path
        // removes them.
        TikoMainLayer::getInstance()->removeAllChildren();
        TikoBgLayer::getInstance()->removeAllChildren();
        loadingCallBack();
        return;
    }

    prefetchCover();  // in case no change came before: for the next cover
    LoadingView* cover = LoadingView::create();
    if (!cover) {  // cannot happen short of memory; change without the cover then
        log("changeScene: no loading cover, changing at once");
        TikoMainLayer::getInstance()->removeAllChildren();
        TikoBgLayer::getInstance()->removeAllChildren();
        TikoUiLayer::getInstance()->removeAllChildren();
        loadingCallBack();
        return;
    }
    TikoEffectLayer::getInstance()->addChild(cover, kLoadingZ);
    cover->runAction(Sequence::create(
        DelayTime::create(kCoverStep), CallFunc::create([] {
            TikoMainLayer::getInstance()->removeAllChildren();
            TikoBgLayer::getInstance()->removeAllChildren();
            TikoUiLayer::getInstance()->removeAllChildren();
            TikoSoundManager::getInstance()->onStopAllEffect();
        }),
        DelayTime::create(kCoverStep), CallFunc::create([] {
            Director::getInstance()->purgeCachedData();
            TikoScreenManager::getInstance()->startPrefetch();  // after the purge, which would drop them
        }),
        DelayTime::create(kCoverStep), CallFunc::create([] {
            TikoScreenManager* screen = TikoScreenManager::getInstance();
            screen->loadingCallBack();
            // Has to follow loadingCallBack: ended earlier, the prefetch would let go of the
            // pictures before the new page has taken hold of them.
            screen->endPrefetch();
        }),
        DelayTime::create(kCoverHold), CallFunc::create([cover] { cover->onClear(); })));
}

void TikoScreenManager::prefetchCover() {
    // Asks the cache about the id instead of testing it for 0, so the pictures are requested again
    // if the cache no longer holds them. While they are held, a call does nothing.
    if (prefetchEnabled_ && !TextureCache::getInstance().isPrefetchHeld(coverPrefetch_))
        coverPrefetch_ = TextureCache::getInstance().prefetch(LoadingView::pictures());
}

// Leaves prefetch_ at 0 when prefetching is off or the page lists no pictures; the build then goes
// ahead without one.
void TikoScreenManager::startPrefetch() {
    endPrefetch();
    if (!prefetchEnabled_) return;
    const std::vector<std::string> pictures = TikoSceneTable::getPagePictures(currentScene_);
    if (pictures.empty()) return;
    prefetch_ = TextureCache::getInstance().prefetch(pictures);
}

// An id of 0 counts as ready, since nothing was asked for. The answer is therefore also true
// before the cover reaches its prefetch step and after the build.
bool TikoScreenManager::isPagePrefetched() const {
    return prefetch_ == 0 || TextureCache::getInstance().isPrefetchDone(prefetch_);
}

// Zeroing the id makes a second call harmless, so callers need not check whether a prefetch is
// running.
void TikoScreenManager::endPrefetch() {
    if (prefetch_ == 0) return;
    TextureCache::getInstance().endPrefetch(prefetch_);
    prefetch_ = 0;
}

// Only adds and never clears, so the caller must have emptied the layers. The page is created
// last, after the buttons, tune and banner have been dealt with and the row's onEnter has run, so
// page code can rely on that order.
void TikoScreenManager::loadingCallBack() {
    const SCENE_ROW& row = TikoSceneTable::rowOf(currentScene_);
    TikoButtonLayer::getInstance()->changeScene();
    if (!row.tunes.empty()) {
        // With three tunes, a rand() of 7 picks index 1. The check for an empty list also keeps
        // the modulo from dividing by zero, and a row without tunes draws no random number and
        // leaves the music as it is.
        const std::string& tune = row.tunes[static_cast<size_t>(std::rand()) % row.tunes.size()];
        TikoSoundManager::getInstance()->onPlayBgSound(tune.c_str());
    }
    if (row.banner != BANNER_NONE) TikoSDKManager::showBanner();
    if (row.onEnter) row.onEnter();
    TikoMainLayer::getInstance()->addUINode(TikoSceneTable::createPage(currentScene_));
}

// ---------------------------------------------------------------------------
// Screen scales

float TikoScreenManager::getScreenBigScale(float w, float h) const {
    // A size of zero or less gives the neutral scale 1 instead of a division by zero.
    if (w <= 0.f || h <= 0.f) return 1.f;
    // Art of 400 x 800 in an 800 x 1200 window gives 2 and 1.5; taking 2 makes it 800 x 1600,
    // which covers the window and runs over its height.
    return std::max(window().width / w, window().height / h);
}

float TikoScreenManager::getScreenSmallScale(float w, float h) const {
    if (w <= 0.f || h <= 0.f) return 1.f;
    // The same art takes 1.5 here and becomes 600 x 1200, which fits the height and leaves 200 of
    // the width free.
    return std::min(window().width / w, window().height / h);
}

float TikoScreenManager::getScreenFullScaleX(float w) const { return w > 0.f ? window().width / w : 1.f; }
float TikoScreenManager::getScreenFullScaleY(float h) const { return h > 0.f ? window().height / h : 1.f; }
float TikoScreenManager::getScreenBigScale680_1024() const { return getScreenBigScale(680.f, 1024.f); }
float TikoScreenManager::getScreenSmallScale680_1024() const { return getScreenSmallScale(680.f, 1024.f); }
float TikoScreenManager::getScreenFullScaleX680_1024() const { return getScreenFullScaleX(680.f); }
float TikoScreenManager::getScreenFullScaleY680_1024() const { return getScreenFullScaleY(1024.f); }

float TikoScreenManager::getTopInset() const {
    const Director* director = Director::getInstance();
    const Rect safe = director->getSafeAreaRect();
    // In a window 2400 high, a safe area 2240 high that starts at y = 60 leaves 100 at the top;
    // subtracting the origin keeps the bottom band out of the result.
    return director->getVisibleSize().height - safe.size.height - safe.origin.y;
}

float TikoScreenManager::getScreenNodeScaleX(Node* node) const {
    float scale = 1.f;
    // Multiplies from the node up to the root, so 0.5 inside a parent at 1.5 gives 0.75. A null
    // node gives 1, and rotation is not taken into account.
    for (Node* n = node; n; n = n->getParent()) scale *= n->getScaleX();
    return scale;
}

float TikoScreenManager::getScreenNodeScaleY(Node* node) const {
    float scale = 1.f;
    for (Node* n = node; n; n = n->getParent()) scale *= n->getScaleY();
    return scale;
}

bool TikoScreenManager::getScreenNodeVisible(Node* node) const {
    if (!node) return false;
    // The node's own flag is not looked at, only its ancestors'.
    const Node* parent = node->getParent();
    // A node without a parent counts as visible, as it has no ancestor that could hide it.
    return !parent || parent->isVisibleInTree();
}
