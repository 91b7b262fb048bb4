// The director owns the frame loop and the engine's per-process services:
// scheduler, action manager, event dispatcher and the main-thread task queue.
// Each frame: drain posted tasks, run schedules, step actions, update world
// transforms, draw (when a renderer is attached), then drain the autorelease
// pool, which is where removed nodes are destroyed.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/TaskQueue.h"
#include "engine/base/Types.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

class Scene;

// Draws a frame; the rendering layer implements it.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void renderFrame(Scene* scene) = 0;
};

class Director {
public:
    static constexpr float kFrameTime = 1.f / 60.f;

    static Director* getInstance();  // created on first use, never destroyed

    // --- The running scene ------------------------------------------------
    void runWithScene(Scene* scene);  // replaces any running scene
    Scene* getRunningScene() const { return scene_; }
    void endScene();                   // takes the running scene off stage

    // --- Window -------------------------------------------------------------
    // W x H in points; the safe area defaults to the whole window.
    void setWinSize(const Size& size);
    const Size& getWinSize() const { return winSize_; }
    Size getVisibleSize() const { return winSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    void setSafeAreaRect(const Rect& rect) { safeArea_ = rect; hasSafeArea_ = true; }
    Rect getSafeAreaRect() const { return hasSafeArea_ ? safeArea_ : Rect(0, 0, winSize_.width, winSize_.height); }

    // --- Time -------------------------------------------------------------
    void stepFrame(float dt = kFrameTime);
    // Advances by whole 1/60 s frames: seconds * 60, rounded.
    void advance(float seconds);
    double getTotalTime() const { return totalTime_; }
    unsigned long getFrameCount() const { return frames_; }

    // --- Input --------------------------------------------------------------
    void handleTouch(TouchPhase phase, const Vec2& windowPoint);
    void handleKey(KeyCode key, bool pressed);

    // --- Services -----------------------------------------------------------
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }
    EventDispatcher& getEventDispatcher() { return events_; }
    // Thread-safe: the task runs on the main thread at the start of a frame.
    void post(std::function<void()> task) { tasks_.post(std::move(task)); }
    TaskQueue& getTaskQueue() { return tasks_; }

    void setRenderer(FrameRenderer* renderer) { renderer_ = renderer; }
    FrameRenderer* getRenderer() const { return renderer_; }
    // Hooks run by purgeCachedData(), such as the texture cache's purge.
    void addPurgeHook(std::function<void()> hook) { purgeHooks_.push_back(std::move(hook)); }
    void purgeCachedData();
    // Hooks run first thing by reset(), such as cancelling the texture cache's prefetches.
    void addResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

    // Back to the state of first use: no scene, no actions, schedules,
    // listeners or tasks, an empty pool. For tests and shutdown.
    void reset();

private:
    Director();

    Scheduler scheduler_;
    ActionManager actions_;
    EventDispatcher events_;
    TaskQueue tasks_;
    Scene* scene_ = nullptr;  // retained
    Size winSize_{768.f, 1024.f};
    Rect safeArea_;
    bool hasSafeArea_ = false;
    double totalTime_ = 0.0;
    unsigned long frames_ = 0;
    FrameRenderer* renderer_ = nullptr;
    std::vector<std::function<void()>> purgeHooks_;
    std::vector<std::function<void()>> resetHooks_;
};

}  // namespace engine
