// The Android library's entry point. SDL's Java activity loads the library
// (JNI_OnLoad installs the JNI host), makes the surface and then calls
// SDL_main on a thread of its own; from there the game runs in the app's run
// loop until the activity ends. The arguments are the activity's
// getArguments(), none in the app; a JVM test passes its own:
//   --headless        draw offscreen (no display)
//   --frames N        stop after N turns of the loop
//   --size WxH        window in points (default: the whole screen)
//   --assets DIR      asset tree (default: the package's assets)
//   --data DIR        the store's folder (default: the app's internal storage)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/TikoApp.h"
#include "app/TikoRunLoop.h"
#include "bridge/HostBridge.h"
#include "bridge/JniHost.h"
#include "engine/base/Log.h"
#include "engine/platform/PlatformEvents.h"

namespace {

bool readArguments(int argc, char** argv, TikoApp::Config& config, long& frames) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i] ? argv[i] : "";
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        char* end = nullptr;
        if (a == "--headless") {
            config.view = TikoApp::View::Headless;
        } else if (a == "--frames" && value) {
            frames = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || frames < 0) return false;
            ++i;
        } else if (a == "--size" && value) {
            if (std::sscanf(value, "%dx%d", &config.width, &config.height) != 2 || config.width <= 0 ||
                config.height <= 0 || config.width > 8192 || config.height > 8192)
                return false;
            ++i;
        } else if (a == "--assets" && value) {
            config.assetRoot = value;
            ++i;
        } else if (a == "--data" && value) {
            config.dataDir = value;
            ++i;
        } else {
            engine::log("main: argument %s not understood", a.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int SDL_main(int argc, char** argv) {
    TikoApp::Config config;
    config.width = 0;  // the whole screen unless --size
    config.height = 0;
    long frames = -1;
    if (!readArguments(argc, argv, config, frames)) return 2;
    if (config.width == 0) {
        engine::Size screen(768, 1024);  // headless, or no display to ask
        if (config.view != TikoApp::View::Headless) engine::PlatformEvents::getScreenSize(screen);
        config.width = int(screen.width);
        config.height = int(screen.height);
    }
    config.host = JniHost::getInstance();  // null when no JVM loaded the library: every host call does nothing
    return TikoRunLoop::runApp(config, frames);
}
