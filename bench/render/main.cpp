// Frame time of N rotated, tinted sprites from one texture at 768 x 1024 on
// the headless GL backend: (a) raw SDL, one SDL_RenderGeometry call holding
// every quad; (b) the engine, N Sprite nodes under one layer, each turning by
// an action. Each frame ends with a one-pixel read so the GPU work is counted.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "engine/Director.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 768, kH = 1024, kSide = 32;
constexpr float kPi = 3.14159265358979f;

// Starting state of one sprite, used by both scenes so that they show the same picture.
struct Placement {
    float x, y, degrees, speed;  // speed in degrees per second
    Color4B tint;
};

std::vector<Placement> placements(int n) {
    std::vector<Placement> out;
    out.reserve(n);
    // The fixed seed makes every call with the same n return the same list; RawScene and
    // buildEngineScene each call it and rely on that.
    unsigned seed = 12345;
    // Unsigned overflow wraps by definition, and the shift drops the low bits, which repeat after
    // short periods in a generator of this kind.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < n; ++i) {
        Placement p;
        p.x = float(next() % kW);
        p.y = float(next() % kH);
        p.degrees = float(next() % 360);
        // From 90 to 269 and so never zero, which buildEngineScene needs when it divides by it.
        p.speed = 90.f + float(next() % 180);
        p.tint = Color4B(uint8_t(128 + next() % 128), uint8_t(128 + next() % 128), uint8_t(128 + next() % 128), 255);
        out.push_back(p);
    }
    return out;
}

// White disc around (15.5, 15.5): pixels nearer than 12.8 are opaque, those from there to 16 form
// a rim of alpha 160. The white lets each sprite's tint show unchanged.
Texture2D* makeDisc() {
    Image img(kSide, kSide);
    const float c = (kSide - 1) * 0.5f;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float d = std::hypot(x - c, y - c);
            if (d < kSide * 0.5f) img.setPixel(x, y, Color4B(255, 255, 255, uint8_t(d > kSide * 0.4f ? 160 : 255)));
        }
    return Texture2D::createWithImage(std::move(img));
}

// Reading back a pixel makes SDL flush its queued commands and wait for their result. The value is
// thrown away; only the wait matters.
void syncGpu(SDL_Renderer* r) {
    Uint32 px = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(r, &one, SDL_PIXELFORMAT_RGBA32, &px, 4);
}

// Takes its own copy because sorting reorders it. With an even count it picks the upper middle
// value: of 120 samples, index 60. An empty list gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// (a) Every quad computed by hand into one vertex array, one call a frame.
class RawScene {
public:
    // Uploads the disc's pixels into a texture of its own on the borrowed SDL renderer, which must
    // outlive this object because the destructor frees that texture.
    RawScene(Renderer& renderer, Texture2D* disc, int n) : r_(renderer.getSDLRenderer()), sprites_(placements(n)) {
        tex_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        SDL_UpdateTexture(tex_, nullptr, disc->getImage().getData(), kSide * 4);
        SDL_SetTextureScaleMode(tex_, SDL_ScaleModeLinear);
        vertices_.resize(size_t(n) * 4);
        indices_.resize(size_t(n) * 6);
        for (int i = 0; i < n; ++i) {
            const int b = i * 4;
            // Two triangles share the middle edge, so a quad needs four vertices and six indices.
            // Sprite 1 has b = 4 and gets 4, 5, 6, 6, 5, 7. The indices never change; frame()
            // rewrites only the vertices.
            const int q[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::copy(q, q + 6, indices_.begin() + i * 6);
        }
    }
    ~RawScene() { SDL_DestroyTexture(tex_); }

    void frame() {
        const float half = kSide * 0.5f;
        const float corners[4][2] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
        // In the order of corners, bottom left first. v is 1 at the bottom because image rows run
        // downwards while these corners are y-up.
        const float uv[4][2] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
        const int n = int(sprites_.size());
        for (int i = 0; i < n; ++i) {
            Placement& p = sprites_[i];
            // A fixed 1/60 s step, whatever the real frame took: a speed of 90 turns the sprite
            // 1.5 degrees a frame.
            p.degrees += p.speed / 60.f;
            // At 90 degrees c is 0 and s is 1, so the top left corner (-16, 16) lands at (16, 16),
            // the top right: a clockwise quarter turn.
            const float rad = p.degrees * kPi / 180.f, c = std::cos(rad), s = std::sin(rad);
            for (int k = 0; k < 4; ++k) {
                SDL_Vertex& v = vertices_[size_t(i) * 4 + k];
                // Clockwise in y-up space, then flipped to SDL's y-down.
                const float x = c * corners[k][0] + s * corners[k][1] + p.x;
                const float y = -s * corners[k][0] + c * corners[k][1] + p.y;
                v.position = SDL_FPoint{x, float(kH) - y};
                v.color = SDL_Color{p.tint.r, p.tint.g, p.tint.b, p.tint.a};
                v.tex_coord = SDL_FPoint{uv[k][0], uv[k][1]};
            }
        }
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        // The same colour as the engine scene's clear colour.
        SDL_SetRenderDrawColor(r_, 30, 30, 40, 255);
        SDL_RenderClear(r_);
        SDL_SetTextureBlendMode(tex_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r_, tex_, vertices_.data(), n * 4, indices_.data(), n * 6);
        SDL_RenderPresent(r_);
        syncGpu(r_);
    }

private:
    SDL_Renderer* r_;
    SDL_Texture* tex_ = nullptr;
    std::vector<Placement> sprites_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// (b) The same picture through nodes, actions and the renderer.
void buildEngineScene(Renderer& renderer, Texture2D* disc, int n) {
    Director* director = Director::getInstance();
    director->reset();
    director->setWinSize(Size(kW, kH));
    director->setRenderer(&renderer);
    renderer.setClearColor(Color4B(30, 30, 40, 255));
    Scene* scene = Scene::create();
    Layer* layer = Layer::create();
    scene->addChild(layer);
    for (const Placement& p : placements(n)) {
        Sprite* s = Sprite::createWithTexture(disc);
        s->setPosition(p.x, p.y);
        s->setRotation(p.degrees);
        s->setColor(Color3B(p.tint.r, p.tint.g, p.tint.b));
        // One full turn lasts 360 / speed seconds, 3 s at a speed of 120, so the nodes turn at the
        // rate RawScene applies by hand.
        s->runAction(RepeatForever::create(RotateBy::create(360.f / p.speed, 360.f)));
        layer->addChild(s);
    }
    director->runWithScene(scene);
    // Drained only after the scene has gone to the director and the sprites to their layer, and
    // before any frame is timed.
    AutoreleasePool::getInstance().drain();
}

// Steps by the director's constant frame time, not the clock, and ends with the same pixel read as
// RawScene::frame, so both timings include the wait.
void engineFrame(Renderer& renderer) {
    Director::getInstance()->stepFrame(Director::kFrameTime);
    syncGpu(renderer.getSDLRenderer());
}

template <class F>
double timed(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The two ways take turns frame by frame, so a busy machine slows both alike.
void measure(Renderer& renderer, Texture2D* disc, int n, int frames, double& raw, double& eng) {
    RawScene rawScene(renderer, disc, n);
    buildEngineScene(renderer, disc, n);
    // Ten untimed rounds of each, so that first-use costs stay out of the samples.
    for (int i = 0; i < 10; ++i) {
        rawScene.frame();
        engineFrame(renderer);
    }
    std::vector<double> rawTimes, engTimes;
    for (int f = 0; f < frames; ++f) {
        rawTimes.push_back(timed([&] { rawScene.frame(); }));
        engTimes.push_back(timed([&] { engineFrame(renderer); }));
    }
    // Read while the last engine frame's count still stands, before the director is reset. The raw
    // way makes one geometry call a frame, so a higher count here helps explain a slower engine.
    const int calls = renderer.getDrawCallCount();
    if (calls > 2) std::printf("  (engine used %d geometry calls a frame)\n", calls);
    // The director is a singleton that outlives this run, so it must not keep a pointer to the
    // caller's renderer.
    Director::getInstance()->setRenderer(nullptr);
    Director::getInstance()->reset();
    raw = median(rawTimes);
    eng = median(engTimes);
}

}  // namespace

int main(int argc, char** argv) {
    // At least 20 frames; an argument that is not a number reads as 0 and also becomes 20.
    int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 120;
    RendererOptions o;
    o.width = kW;
    o.height = kH;
    o.headless = true;
    std::unique_ptr<Renderer> renderer = Renderer::create(o);
    if (!renderer) {
        std::fprintf(stderr, "render_bench: no renderer\n");
        return 1;
    }
    Director::getInstance()->setWinSize(Size(kW, kH));
    Texture2D* disc = makeDisc();
    // Held across both sizes, since buildEngineScene drains the pool on each run while the disc is
    // still needed.
    disc->retain();
    std::printf("renderer: %s, %dx%d, %d frames each\n", renderer->getDescription().c_str(), kW, kH, frames);
    double ratio = 0.0;
    for (int n : {2000, 10000}) {
        double raw = 0.0, eng = 0.0;
        measure(*renderer, disc, n, frames, raw, eng);
        // Overwritten on each pass, so the closing line reports the ratio for 10000 sprites only.
        ratio = raw > 0.0 ? eng / raw : 0.0;
        std::printf("N=%5d  raw SDL median %.3f ms  engine median %.3f ms  ratio %.3f\n", n, raw, eng, ratio);
    }
    // The disc is let go and the pool drained while the renderer still exists; the renderer goes
    // last.
    disc->release();
    AutoreleasePool::getInstance().drain();
    renderer.reset();
    std::printf("engine/raw-sdl time ratio: %.3f\n", ratio);
    return 0;
}
