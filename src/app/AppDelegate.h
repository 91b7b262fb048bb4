// The application delegate: what the game does when the platform tells it
// that launching finished, that the app went to the background or that it
// came back. Both the desktop launcher and the native library reach it
// through TikoApp, which owns the one delegate of the process.
//
// Design note: the delegate never makes a window itself; it asks TikoApp
// for the rendering view only when none is installed, so a surface that the
// host re-created stays in use.
#pragma once

class AppDelegate {
public:
    // The rendering-surface attributes asked for before the surface exists.
    struct GLContextAttrs {
        int redBits = 8;
        int greenBits = 8;
        int blueBits = 8;
        int alphaBits = 8;
        int depthBits = 24;
        int stencilBits = 8;
        int multisamplingCount = 0;
    };
    static constexpr const char* kWindowTitle = "My Game";

    static GLContextAttrs initGLContextAttrs() { return GLContextAttrs(); }

    // View, 60 frames a second, TikoMain::onRun, then the consent page or the logo. Always true.
    bool applicationDidFinishLaunching();
    // Stops the frame loop; nothing else (the music is the sound manager's business).
    void applicationDidEnterBackground();
    // Restarts the frame loop; without consent a fresh consent page replaces the current one.
    void applicationWillEnterForeground();
};
