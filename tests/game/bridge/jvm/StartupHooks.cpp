// Test-only natives of salontest.GameHooks, in the JVM test's copy of the
// JNI library: start the game through the library's own SDL_main on the
// calling Java thread, watch it from the loop's turn observer, and feed it
// platform events (a finger on a named node, the back key, the app leaving
// and coming back, quit) through SDL's event queue, the way SDL's activity
// does on a phone.
#include <SDL2/SDL.h>
#include <jni.h>

#include <mutex>
#include <string>
#include <vector>

#include "app/TikoApp.h"
#include "app/TikoRunLoop.h"
#include "bridge/JniHost.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "engine/Director.h"
#include "engine/scene/Node.h"
#include "play/NodePath.h"
#include "privacy/YinSiView.h"

extern "C" int SDL_main(int argc, char** argv);

namespace {

std::mutex gMutex;
std::string gState = "turns=0";  // guarded by gMutex
std::vector<std::string> gTaps;   // node paths to touch on the next turn; guarded by gMutex
long gTurns = 0;                  // game thread only

int countChildren(engine::Node* parent, const std::string& name) {
    int n = 0;
    if (parent)
        for (engine::Node* child : parent->getChildren()) n += child->getName() == name ? 1 : 0;
    return n;
}

// The loading cover of a page change is up: touches go nowhere until it goes.
bool coverUp() {
    for (engine::Node* child : TikoEffectLayer::getInstance()->getChildren())
        if (child->getLocalZOrder() == TikoScreenManager::kLoadingZ) return true;
    return false;
}

void pushFinger(Uint32 type, const engine::Vec2& p) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = p.x / win.width;
    e.tfinger.y = 1.f - p.y / win.height;  // the finger's y runs down
    e.tfinger.pressure = 1.f;
    SDL_PushEvent(&e);
}

// Each turn: touch what was asked for, then publish what the game shows.
void observeTurn() {
    std::vector<std::string> taps;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        taps.swap(gTaps);
    }
    engine::Director* director = engine::Director::getInstance();
    std::string tapped;
    for (const std::string& text : taps) {
        const std::optional<NodePath> path = NodePath::parse(text);
        engine::Node* node = path ? path->find(director->getRunningScene()) : nullptr;
        if (!node) {
            tapped += " missing:" + text;
            continue;
        }
        const engine::Vec2 p = NodePath::touchPoint(node);
        pushFinger(SDL_FINGERDOWN, p);
        pushFinger(SDL_FINGERUP, p);
    }
    ++gTurns;
    TikoMainLayer* main = TikoMainLayer::getInstance();
    std::string state = "turns=" + std::to_string(gTurns) + " frames=" + std::to_string(director->getFrameCount()) +
                        " animating=" + (TikoApp::isAnimating() ? "1" : "0") +
                        " scene=" + std::to_string(int(TikoScreenManager::getInstance()->getCurrentScene())) +
                        " page=" + (main->getUINode() ? "1" : "0") +
                        " consent=" + (dynamic_cast<YinSiView*>(main->getUINode()) ? "1" : "0") +
                        " exitDialogs=" + std::to_string(countChildren(director->getRunningScene(), "tuichu_view")) +
                        " cover=" + (coverUp() ? "1" : "0") +
                        tapped;
    std::lock_guard<std::mutex> lock(gMutex);
    gState = state;
}

void pushKey(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}

void pushPlain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_salontest_GameHooks_runMain(JNIEnv* env, jclass, jobjectArray args) {
    std::vector<std::string> texts;
    const jsize n = args ? env->GetArrayLength(args) : 0;
    for (jsize i = 0; i < n; ++i) {
        jstring s = static_cast<jstring>(env->GetObjectArrayElement(args, i));
        texts.push_back(JniHost::toUtf8(env, s));
        env->DeleteLocalRef(s);
    }
    std::vector<char*> argv;
    for (std::string& t : texts) argv.push_back(&t[0]);
    argv.push_back(nullptr);
    TikoRunLoop::setTurnObserver(observeTurn);
    const int status = SDL_main(int(texts.size()), argv.data());
    TikoRunLoop::setTurnObserver(nullptr);
    return status;
}

JNIEXPORT jstring JNICALL Java_salontest_GameHooks_state(JNIEnv* env, jclass) {
    std::string state;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        state = gState;
    }
    return JniHost::toJava(env, state);
}

JNIEXPORT void JNICALL Java_salontest_GameHooks_tap(JNIEnv* env, jclass, jstring path) {
    const std::string text = JniHost::toUtf8(env, path);
    std::lock_guard<std::mutex> lock(gMutex);
    gTaps.push_back(text);
}

// What SDL's activity posts: "background" (pause), "foreground" (resume), "back", "quit".
JNIEXPORT jboolean JNICALL Java_salontest_GameHooks_post(JNIEnv* env, jclass, jstring what) {
    const std::string kind = JniHost::toUtf8(env, what);
    if (kind == "background") {
        pushPlain(SDL_APP_WILLENTERBACKGROUND);
        pushPlain(SDL_APP_DIDENTERBACKGROUND);
    } else if (kind == "foreground") {
        pushPlain(SDL_APP_WILLENTERFOREGROUND);
        pushPlain(SDL_APP_DIDENTERFOREGROUND);
    } else if (kind == "back") {
        pushKey(SDL_KEYDOWN);
        pushKey(SDL_KEYUP);
    } else if (kind == "quit") {
        pushPlain(SDL_QUIT);
    } else {
        return JNI_FALSE;
    }
    return JNI_TRUE;
}

}  // extern "C"
