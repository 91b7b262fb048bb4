// Desktop launcher: opens the window (or the offscreen surface with
// --headless), runs the frame loop on the real clock and feeds mouse and keys
// to the director as one touch and the back key. Until the game arrives it
// plays a small demo scene.
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>  // mkdir for --shots
#include <vector>

#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/actions/ActionInstant.h"
#include "engine/audio/AudioEngine.h"
#include "engine/network/HttpClient.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/render/GridNode.h"
#include "engine/render/Image.h"
#include "engine/render/Label.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;

namespace {

struct Options {
    int width = 768;
    int height = 1024;
    bool headless = false;
    bool demo = false;
    int frames = -1;  // -1: until closed (180 headless)
    int inset = 0;
    std::string shots;
    std::string data;  // the store's folder; empty: the user's data folder
};

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0) {
                std::fprintf(stderr, "--size wants WxH, e.g. 768x1024\n");
                return false;
            }
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--frames" && hasValue) {
            o.frames = std::atoi(argv[++i]);
        } else if (a == "--inset" && hasValue) {
            o.inset = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--shots" && hasValue) {
            o.shots = argv[++i];
        } else if (a == "--data" && hasValue) {
            o.data = argv[++i];
        } else {
            std::fprintf(stderr,
                         "usage: salon [--size WxH] [--headless] [--demo] [--frames N] [--inset N] [--shots DIR] [--data DIR]\n");
            return false;
        }
    }
    return true;
}

// A round, outlined disc drawn in code, so the demo needs no asset files.
Texture2D* makeBall(Color4B fill) {
    const int n = 96;
    Image img(n, n);
    const float c = (n - 1) * 0.5f, r = n * 0.5f - 1.f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            if (d > r) continue;
            const float a = std::min(1.f, r - d);  // soft edge
            Color4B p = d > r - 5.f ? Color4B(40, 30, 50, 255) : fill;
            if (d < r * 0.35f && x < c && y < c) p = Color4B(255, 255, 255, 255);
            p.a = uint8_t(p.a * a);
            img.setPixel(x, y, p);
        }
    return Texture2D::createWithImage(std::move(img));
}

void buildDemo(Scene* scene, const Size& win) {
    Texture2D* ball = makeBall(Color4B(255, 170, 200, 255));
    Texture2D* square = Texture2D::createWithImage(Image(64, 64, Color4B(255, 255, 255, 255)));

    Sprite* back = Sprite::createWithTexture(square);
    back->setPosition(win.width / 2, win.height / 2);
    back->setScale(win.width / 64.f, win.height / 64.f);
    back->setColor(Color3B(250, 236, 210));
    scene->addChild(back, -1);

    const Color3B tints[] = {{255, 255, 255}, {150, 210, 255}, {180, 255, 160}, {255, 220, 120}, {220, 170, 255}};
    for (int i = 0; i < 10; ++i) {
        Sprite* s = Sprite::createWithTexture(ball);
        s->setPosition(win.width * (0.1f + 0.08f * i), win.height * 0.3f);
        s->setColor(tints[i % 5]);
        s->setScale(0.6f + 0.05f * i);
        s->runAction(RepeatForever::create(Sequence::create(EaseBackOut::create(MoveBy::create(0.6f, Vec2(0, 200))),
                                                            MoveBy::create(0.6f, Vec2(0, -200)))));
        scene->addChild(s);
    }
    for (int i = 0; i < 4; ++i) {
        Sprite* s = Sprite::createWithTexture(square);
        s->setPosition(win.width * (0.2f + 0.2f * i), win.height * 0.7f);
        s->setColor(tints[(i + 1) % 5]);
        s->setOpacity(uint8_t(255 - 40 * i));
        s->setFlippedX(i % 2 == 1);
        s->runAction(RepeatForever::create(RotateBy::create(2.f + i, 360.f)));
        scene->addChild(s);
    }
    if (Label* title = Label::create("Salon demo", 48)) {
        title->setTextColor(Color3B(60, 40, 80));
        title->setPosition(win.width / 2, win.height * 0.88f);
        scene->addChild(title, 5);
    }
    // A loading-style cover that clears in tiles from the top-right corner.
    GridNode* cover = GridNode::create();
    Sprite* card = Sprite::createWithTexture(square);
    card->setPosition(win.width / 2, win.height / 2);
    card->setScale(win.width / 64.f, win.height / 64.f);
    card->setColor(Color3B(120, 90, 160));
    cover->addChild(card);
    if (Label* loading = Label::create("Loading...", 40)) {
        loading->setPosition(win.width / 2, win.height / 2);
        cover->addChild(loading);
    }
    cover->runAction(Sequence::create(DelayTime::create(0.8f), TileFadeOut::create(1.5f), RemoveSelf::create()));
    scene->addChild(cover, 20);

    const Rect safe = Director::getInstance()->getSafeAreaRect();
    if (safe.size.height < win.height) {
        // Mark the simulated cut-out.
        Sprite* notch = Sprite::createWithTexture(square);
        notch->setAnchorPoint(Vec2(0.5f, 1.f));
        notch->setPosition(win.width / 2, win.height);
        notch->setScale(win.width / 3 / 64.f, (win.height - safe.getMaxY()) / 64.f);
        notch->setColor(Color3B(20, 20, 20));
        scene->addChild(notch, 10);
    }
}

std::string executableDir(const char* argv0) {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "";
    SDL_free(base);
    if (dir.empty()) {
        const std::string a = argv0;
        const size_t slash = a.rfind('/');
        dir = slash == std::string::npos ? "./" : a.substr(0, slash + 1);
    }
    return dir;
}

void saveShot(Renderer& renderer, const std::string& dir, int frame, std::vector<std::string>& saved) {
    char name[64];
    std::snprintf(name, sizeof name, "/frame_%04d.png", frame);
    const std::string path = dir + name;
    if (renderer.saveFrame(path)) saved.push_back(path);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return 2;
    if (o.frames < 0 && o.headless) o.frames = 180;

    FileUtils::getInstance().addSearchPath(executableDir(argv[0]) + "assets");
    KeyValueStore::getInstance().open(o.data.empty() ? KeyValueStore::defaultDataDirectory() : o.data);
    RendererOptions ro;
    ro.width = o.width;
    ro.height = o.height;
    ro.headless = o.headless;
    ro.vsync = !o.headless;
    std::unique_ptr<Renderer> renderer = Renderer::create(ro);
    if (!renderer) {
        std::fprintf(stderr, "salon: no renderer could be opened\n");
        return 1;
    }
    Director* director = Director::getInstance();
    director->setWinSize(Size(float(o.width), float(o.height)));
    if (o.inset > 0)
        director->setSafeAreaRect(Rect(0, 0, float(o.width), float(std::max(0, o.height - o.inset))));
    director->setRenderer(renderer.get());

    Scene* scene = Scene::create();
    buildDemo(scene, director->getWinSize());
    director->runWithScene(scene);

    if (!o.shots.empty()) mkdir(o.shots.c_str(), 0755);
    const int shotFrames[] = {1, o.frames > 0 ? o.frames / 2 : 60, o.frames > 0 ? o.frames - 1 : 120};
    std::vector<std::string> saved;

    bool running = true;
    bool mouseDown = false;
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 0; running && (o.frames < 0 || frame < o.frames); ++frame) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: running = false; break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                case SDL_MOUSEMOTION: {
                    if (e.type == SDL_MOUSEMOTION && !mouseDown) break;
                    const int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                    const int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                    // SDL's mouse is in window points, y down; ours is y up.
                    const Vec2 p(float(mx), float(o.height - my));
                    TouchPhase phase = TouchPhase::Moved;
                    if (e.type == SDL_MOUSEBUTTONDOWN) phase = TouchPhase::Began, mouseDown = true;
                    if (e.type == SDL_MOUSEBUTTONUP) phase = TouchPhase::Ended, mouseDown = false;
                    director->handleTouch(phase, p);
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP:
                    if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK ||
                        e.key.keysym.sym == SDLK_BACKSPACE)
                        director->handleKey(KeyCode::Back, e.type == SDL_KEYDOWN);
                    break;
                default: break;
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        if (o.headless || dt <= 0.f || dt > 0.1f) dt = Director::kFrameTime;
        director->stepFrame(dt);
        if (!o.shots.empty())
            for (int f : shotFrames)
                if (f == frame) saveShot(*renderer, o.shots, frame, saved);
    }
    std::printf("salon: %lu frames on %s, %dx%d points\n", director->getFrameCount(),
                renderer->getDescription().c_str(), o.width, o.height);
    for (const std::string& p : saved) std::printf("saved %s\n", p.c_str());
    HttpClient::getInstance()->shutdown();
    AudioEngine::getInstance().shutdown();
    KeyValueStore::getInstance().close();
    director->setRenderer(nullptr);
    director->reset();
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::getInstance().drain();
    renderer.reset();
    SDL_Quit();
    return 0;
}
