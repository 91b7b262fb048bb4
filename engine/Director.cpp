/*
 * Drives frames and swaps the running scene, on which one reference is held. A replaced scene's
 * reference goes to the autorelease pool, so it outlives the call until the next drain, in
 * stepFrame or reset. Touches and keys go straight to the dispatcher, between frames.
 */
#include "engine/Director.h"

#include <cmath>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Layer.h"

namespace engine {

Director* Director::getInstance() {
    static Director* director = new Director();  // lives for the whole process
    return director;
}

Director::Director() = default;

void Director::runWithScene(Scene* scene) {
    if (scene == scene_) return;
    // Retained before the old scene is let go, so the new one survives even if only the old scene
    // held it.
    if (scene) scene->retain();
    endScene();
    scene_ = scene;
    events_.setRoot(scene_);
    if (scene_) scene_->onEnter();
}

void Director::endScene() {
    if (!scene_) return;
    Scene* old = scene_;
    // Cleared before onExit, so a nested endScene returns at once instead of releasing twice.
    scene_ = nullptr;
    events_.setRoot(nullptr);
    old->onExit();
    old->cleanup();
    old->autorelease();
}

void Director::setWinSize(const Size& size) {
    if (size.width <= 0.f || size.height <= 0.f) return;
    winSize_ = size;
}

void Director::stepFrame(float dt) {
    tasks_.drain();
    scheduler_.update(dt);
    actions_.update(dt);
    if (renderer_ && scene_) renderer_->renderFrame(scene_);
    AutoreleasePool::getInstance().drain();
    totalTime_ += dt;
    ++frames_;
}

void Director::advance(float seconds) {
    // 0.6 s gives 36 frames; under half a frame gives none.
    const long frames = std::lround(static_cast<double>(seconds) * 60.0);
    for (long i = 0; i < frames; ++i) stepFrame(kFrameTime);
}

void Director::handleTouch(TouchPhase phase, const Vec2& windowPoint) { events_.dispatchTouch(phase, windowPoint); }

void Director::handleKey(KeyCode key, bool pressed) { events_.dispatchKey(key, pressed); }

void Director::purgeCachedData() {
    for (auto& hook : purgeHooks_) hook();
}

void Director::reset() {
    for (auto& hook : resetHooks_) hook();
    endScene();
    AutoreleasePool::getInstance().drain();
    actions_.removeAll();
    scheduler_.removeAll();
    events_.removeAllEventListeners();
    if (events_.isTouchActive()) events_.dispatchTouch(TouchPhase::Cancelled, Vec2());
    tasks_.clear();
    // Frees whatever the removals above autoreleased. The renderer and hooks stay registered.
    AutoreleasePool::getInstance().drain();
    winSize_ = Size(768.f, 1024.f);
    hasSafeArea_ = false;
    totalTime_ = 0.0;
    frames_ = 0;
}

}  // namespace engine
