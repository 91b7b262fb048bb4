// The game's entry for every host: the desktop launcher, the headless driver
// and the native library all open the engine's services, install the host,
// and then deliver the launch notice to the one application delegate here.
//
// Design note: opening and starting are two steps, so a host that wraps the
// view (the desktop host draws its overlays after the scene) can install
// itself as the frame renderer in between; the delegate then finds a view
// and keeps it.
#pragma once

#include <memory>
#include <string>

#include "engine/Director.h"

class AppDelegate;
class HostInterface;

namespace engine {
class Renderer;
}

class TikoApp {
public:
    enum class View {
        Window,    // a real window
        Headless,  // SDL's offscreen surface, drawn every frame
        None,      // no view at all: frames only step (tests)
    };

    struct Config {
        int width = 768;              // window in points
        int height = 1024;
        int safeTop = 0;              // simulated cut-out at the top, in points
        std::string assetRoot;        // the generated asset tree; "" = the working folder
        std::string dataDir;          // the store's folder; "" = the user's data folder
        HostInterface* host = nullptr;  // not owned; null: every host call is "not found"
        View view = View::Window;
        bool seeded = false;          // seeds rand() with seed when set
        unsigned seed = 1;
        std::string promoUrl;         // the promotion service; "" = not configured
    };

    // --- Life of the process ---------------------------------------------------
    // Hands the game's names to the engine: the store's file and folder, the
    // window title, the variable that forces the software renderer. open()
    // does it first; call it before touching the store without open().
    static void useIdentity();
    // Window size, search root, store, rand(), host and (unless View::None) the
    // view. False, with a log line, when the view cannot be opened.
    static bool open(const Config& config);
    // The launch notice: the delegate builds the scene and enters the first page.
    static void start();
    // Steps one frame of dt seconds; nothing while the app is in the background.
    static void stepFrame(float dt = engine::Director::kFrameTime);
    static void enterBackground();
    static void enterForeground();
    // Services closed, scene gone, view closed. open() may follow again.
    static void shutdown();

    // The native entry point's work: one log line under "main", and a new
    // delegate kept for the process (one made earlier is released).
    static AppDelegate* createDelegate();
    static AppDelegate* getDelegate();  // null before createDelegate / start

    // --- What the delegate asks for ------------------------------------------------
    // Makes and installs the rendering view of the open config; nothing for View::None.
    static bool createView(const char* title);
    static engine::Renderer* getRenderer();  // the view made here; null without one
    static void setDisplayStats(bool on) { displayStats_ = on; }
    static bool getDisplayStats() { return displayStats_; }
    static void setAnimationInterval(float seconds);
    static float getAnimationInterval() { return animationInterval_; }
    static void stopAnimation() { animating_ = false; }
    static void startAnimation() { animating_ = true; }
    static bool isAnimating() { return animating_; }

    // --- Settings the game reads ------------------------------------------------------
    // The promotion service's base address; the promotion feed takes it from here.
    static void setPromoUrl(const std::string& url);
    static const std::string& getPromoUrl();
    static const Config& getConfig();

private:
    static bool displayStats_;
    static float animationInterval_;
    static bool animating_;
};
