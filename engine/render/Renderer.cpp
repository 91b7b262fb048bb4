/*
 * Turns triangles in window points into SDL geometry calls, on the window or on a texture.
 * addTriangles() gathers them into one batch until the texture or blend mode changes, and flush()
 * draws it; whatever changes the clip or the target, or reads pixels, has to flush first so that
 * queued triangles land where they were meant to. targets_ is a stack with the window at the
 * bottom, each entry carrying its own scale and clip stack. GPU copies of textures are made on
 * first use and tracked in devices_. A frame runs uploadAhead(), drawScene(), then present().
 */
#include "engine/render/Renderer.h"

#include "engine/render/TextureCache.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/AppIdentity.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace engine {

// The GPU copy of one texture; it unregisters itself when the texture dies.
struct Renderer::DeviceTextureImpl : public DeviceTexture {
    // Null once the renderer has gone, so that the destructor does not call into it.
    Renderer* owner = nullptr;
    Texture2D* texture = nullptr;
    SDL_Texture* sdl = nullptr;
    // The texture's version at the last upload; for an ordinary texture a difference means the
    // pixels must be sent again.
    unsigned version = 0;
    bool target = false;
    ~DeviceTextureImpl() override {
        if (owner) owner->forget(this);  // flushes first if the pending batch uses it
        if (sdl) SDL_DestroyTexture(sdl);
    }
};

namespace {
// The renderer made last by create(); its destructor clears this only if no newer one has taken
// its place.
Renderer* g_current = nullptr;

// SDL_Vertex and our Vertex share a layout; the copy converts the position.
static_assert(sizeof(SDL_Vertex) == sizeof(Vertex), "vertex layouts differ");

std::string glRendererString() {
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL, so nothing here links against GL directly; glGetString() answers only
    // while a GL context is current.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString) return "";
    const unsigned char* s = getString(0x1F01);  // GL_RENDERER
    return s ? reinterpret_cast<const char*>(s) : "";
}

// Whether presenting hands nothing to the driver. SDL's offscreen driver
// draws into an EGL pbuffer, where a buffer swap does nothing at all: no
// frame is ever submitted, and the driver keeps queueing the draws of frame
// after frame (llvmpipe grew by 20 MB a second on a busy page).
bool presentSubmitsNothing() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}
}  // namespace

Renderer* Renderer::getCurrent() { return g_current; }

void Renderer::forget(DeviceTextureImpl* device) {
    // The batch holds a bare SDL_Texture pointer, so its triangles must be drawn before that
    // texture is destroyed or set aside.
    if (device->sdl && device->sdl == batchTexture_) flush();
    // Empties the one-entry cache of deviceTextureFor(), which would otherwise hand out the handle
    // that is about to go.
    if (device == lastDeviceObject_) lastTexture_ = nullptr;
    devices_.erase(device);
    // A window-sized target's GPU copy becomes the spare (see hasSpareTarget).
    if (!device->target || !device->sdl) return;
    int w = 0, h = 0;
    SDL_QueryTexture(device->sdl, nullptr, nullptr, &w, &h);
    if (w != pixelsW_ || h != pixelsH_) return;
    if (spareTarget_) SDL_DestroyTexture(spareTarget_);
    // Taking the handle out of the device keeps the device's destructor from destroying it. Only
    // one spare is kept, so an older one goes first.
    spareTarget_ = std::exchange(device->sdl, nullptr);
}

int Renderer::getDeviceRenderTargetCount() const {
    int n = 0;
    for (const DeviceTextureImpl* device : devices_)
        if (device->texture && device->texture->isRenderTarget()) ++n;
    return n;
}

std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options) {
    std::unique_ptr<Renderer> r(new Renderer());
    // A half-opened renderer is destroyed on this return, and the destructor copes with whatever
    // open() had not made yet. g_current is set only after success.
    if (!r->open(options)) return nullptr;
    g_current = r.get();
    return r;
}

std::unique_ptr<Renderer> Renderer::createHeadless(int width, int height) {
    RendererOptions o;
    o.width = width;
    o.height = height;
    o.headless = true;
    return create(o);
}

// Starts SDL video, then tries an accelerated renderer and falls back to the software one, and
// last sets up the blend mode and the window's entry in targets_. Returns false only for a bad
// size, no SDL video or no renderer at all.
bool Renderer::open(const RendererOptions& options) {
    if (options.width <= 0 || options.height <= 0) {
        log("Renderer: bad window size %dx%d", options.width, options.height);
        return false;
    }
    // SDL2 turns batching off when a render driver is forced; we want it on.
    SDL_SetHintWithPriority(SDL_HINT_RENDER_BATCHING, "1", SDL_HINT_OVERRIDE);
    // Headless means headless, whatever display the environment names.
    if (options.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // SDL video and the GL library stay loaded for the rest of the process:
    // Mesa frees its driver state only when unloaded, and a renderer made
    // again (every test does) then starts fast.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // Without the offscreen driver, SDL's dummy driver still carries the software renderer.
        const bool retry = options.headless &&
                           SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE) &&
                           SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        if (!retry) {
            log("Renderer: cannot start SDL video: %s", SDL_GetError());
            return false;
        }
    }
    // Static, so a successful load is done once per process; after a failure the next renderer
    // tries again.
    static bool glLoaded = false;
    if (!glLoaded) glLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    pointsW_ = options.width;
    pointsH_ = options.height;
    const Uint32 baseFlags = (options.highDpi ? Uint32(SDL_WINDOW_ALLOW_HIGHDPI) : 0u) | Uint32(SDL_WINDOW_SHOWN);
    const AppIdentity& app = getAppIdentity();
    const std::string& forceSoftware = app.softwareRendererVariable;
    // The variable only has to exist: any value, even an empty one, selects software.
    const bool software = options.software || (!forceSoftware.empty() && std::getenv(forceSoftware.c_str()) != nullptr);
    const std::string& title = options.title.empty() ? app.windowTitle : options.title;
    if (!software) {
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pointsW_,
                                   pointsH_, baseFlags | SDL_WINDOW_OPENGL);
        if (window_) {
            Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
            if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
            renderer_ = SDL_CreateRenderer(window_, -1, flags);
            if (!renderer_) {
                log("Renderer: no GL renderer (%s); falling back to software", SDL_GetError());
                // This window was made for OpenGL; the fallback below makes a plain one of its
                // own.
                SDL_DestroyWindow(window_);
                window_ = nullptr;
            }
        } else {
            log("Renderer: no GL window (%s); falling back to software", SDL_GetError());
        }
    }
    if (!renderer_) {
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, pointsW_,
                                   pointsH_, baseFlags);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer_) {
            log("Renderer: no renderer at all: %s", SDL_GetError());
            return false;
        }
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer_, &info);
    name_ = info.name ? info.name : "unknown";
    description_ = name_;
    if (name_ != "software") {
        const std::string gl = glRendererString();
        if (!gl.empty()) description_ += " (" + gl + ")";
    }
    if (name_ != "software" && presentSubmitsNothing())
        glFlush_ = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFlush"));
    SDL_GetRendererOutputSize(renderer_, &pixelsW_, &pixelsH_);
    // Without a usable output size one point counts as one pixel, which keeps the scales below
    // above zero.
    if (pixelsW_ <= 0 || pixelsH_ <= 0) {
        pixelsW_ = pointsW_;
        pixelsH_ = pointsH_;
    }
    // Result = source + destination x (1 - source alpha), for colour and alpha alike.
    // Premultiplied half red (128, 0, 0, 128) over opaque white gives (255, 127, 127, 255).
    customPremultiplied_ = static_cast<int>(SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
        SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
    // SDL's software renderer knows no custom blend modes.
    if (SDL_Texture* probe = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1)) {
        // Tried on a throwaway 1x1 texture. The answer also decides whether endTarget() must turn
        // targets back to straight alpha.
        premultipliedSupported_ =
            SDL_SetTextureBlendMode(probe, static_cast<SDL_BlendMode>(customPremultiplied_)) == 0;
        SDL_DestroyTexture(probe);
    }

    // The window's entry has no texture and no owner, and endTarget() never pops it, so
    // targets_.back() is valid from here on. 960 points shown on 1920 pixels give a scaleX of 2.
    Target window;
    window.pointsH = float(pointsH_);
    window.scaleX = float(pixelsW_) / float(pointsW_);
    window.scaleY = float(pixelsH_) / float(pointsH_);
    window.pixelsW = pixelsW_;
    window.pixelsH = pixelsH_;
    targets_.push_back(window);
    // Room for 1024 quads, at 4 vertices and 6 indices each, before the batch has to grow.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    log("Renderer: %s on the %s video driver, %dx%d points, %dx%d pixels", description_.c_str(),
        SDL_GetCurrentVideoDriver(), pointsW_, pointsH_, pixelsW_, pixelsH_);
    return true;
}

Renderer::~Renderer() {
    if (g_current == this) g_current = nullptr;
    // Textures may outlive us (the cache keeps them): take their GPU copies back.
    for (DeviceTextureImpl* device : std::vector<DeviceTextureImpl*>(devices_.begin(), devices_.end())) {
        // With owner and sdl cleared, deleting the device neither calls forget() nor destroys the
        // SDL texture twice. The texture lets go of the device before the delete, so it is not
        // left with a dangling pointer.
        device->owner = nullptr;
        if (device->sdl) SDL_DestroyTexture(device->sdl);
        device->sdl = nullptr;
        if (device->texture) device->texture->detachDeviceTexture();
        delete device;
    }
    devices_.clear();
    if (spareTarget_) SDL_DestroyTexture(spareTarget_);
    // Gives back the references beginTarget() took for targets that were never ended. Entry 0 is
    // the window, which has no owner.
    for (size_t i = 1; i < targets_.size(); ++i)
        if (targets_[i].owner) targets_[i].owner->release();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

// ---------------------------------------------------------------------------
// Textures

SDL_Texture* Renderer::deviceTextureFor(Texture2D* texture) {
    // Runs of draws with one texture stop here. The device pointer and the version are compared
    // too, so a replaced copy or changed pixels take the full path.
    if (texture == lastTexture_ && texture->getDeviceTexture() == lastDeviceObject_ &&
        texture->getVersion() == lastVersion_)
        return lastDevice_;
    auto* device = dynamic_cast<DeviceTextureImpl*>(texture->getDeviceTexture());
    // A copy made by another renderer is useless in this one, so the texture is treated as having
    // none.
    if (device && device->owner != this) device = nullptr;
    // A render target ignores the version: its picture lives on the GPU, and making it afresh
    // would clear what was drawn.
    const bool fresh = !device || (!texture->isRenderTarget() && device->version != texture->getVersion());
    if (fresh) {
        const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
        if (w <= 0 || h <= 0) return nullptr;
        const int access = texture->isRenderTarget() ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC;
        SDL_Texture* sdl = nullptr;
        if (device && device->sdl) {
            // New pixels of the same size go into the existing SDL texture; a changed size needs a
            // new one, and the old one is destroyed further down.
            int qw = 0, qh = 0;
            SDL_QueryTexture(device->sdl, nullptr, nullptr, &qw, &qh);
            if (qw == w && qh == h) sdl = device->sdl;
        }
        if (!sdl && texture->isRenderTarget() && spareTarget_ && w == pixelsW_ && h == pixelsH_)
            sdl = std::exchange(spareTarget_, nullptr);  // cleared below, as a new one would be
        if (!sdl) sdl = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, access, w, h);
        if (!sdl) {
            log("Renderer: cannot make a %dx%d texture for %s: %s", w, h, texture->getPath().c_str(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureScaleMode(sdl, SDL_ScaleModeLinear);
        if (texture->isRenderTarget()) {
            // A new target starts transparent.
            SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
            SDL_SetRenderTarget(renderer_, sdl);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
            SDL_RenderClear(renderer_);
            SDL_SetRenderTarget(renderer_, previous);
            // Switching the SDL target can lose the clip rectangle, so the current target's clip
            // is set again.
            applyClip();
        } else if (!texture->getImage().empty()) {
            // The pitch is in bytes, four per RGBA pixel: a row 100 pixels wide takes 400. The
            // image must have the texture's pixel size.
            SDL_UpdateTexture(sdl, nullptr, texture->getImage().getData(), w * 4);
        } else {
            // A new SDL texture has undefined contents, so one without an image is filled with
            // transparent pixels.
            std::vector<uint8_t> blank(static_cast<size_t>(w) * h * 4, 0);
            SDL_UpdateTexture(sdl, nullptr, blank.data(), w * 4);
        }
        if (!device) {
            device = new DeviceTextureImpl();
            device->owner = this;
            device->texture = texture;
            device->target = texture->isRenderTarget();
            devices_.insert(device);
        } else if (device->sdl != sdl) {
            SDL_DestroyTexture(device->sdl);
        }
        device->sdl = sdl;
        device->version = texture->getVersion();
        texture->setDeviceTexture(device);
    }
    lastTexture_ = texture;
    lastDeviceObject_ = device;
    lastVersion_ = texture->getVersion();
    lastDevice_ = device->sdl;
    return device->sdl;
}

// Sets the blend mode on the texture, or on the renderer when there is none, as SDL takes the mode
// for untextured geometry from there. A mode that SDL refuses becomes ordinary alpha blending.
void Renderer::applyBlend(SDL_Texture* texture, BlendMode blend) {
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (blend == BlendMode::Additive) mode = SDL_BLENDMODE_ADD;
    if (blend == BlendMode::Premultiplied && premultipliedSupported_) mode = static_cast<SDL_BlendMode>(customPremultiplied_);
    if (texture) {
        if (SDL_SetTextureBlendMode(texture, mode) != 0) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else if (SDL_SetRenderDrawBlendMode(renderer_, mode) != 0) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
}

// ---------------------------------------------------------------------------
// Batching

void Renderer::addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount) {
    if (!vertices || !indices || vertexCount <= 0 || indexCount <= 0) return;
    Target& target = targets_.back();
    // applyClip() does not pass an empty clip on to SDL, so nothing may be queued while one is
    // set.
    if (target.clipEmpty) return;
    SDL_Texture* sdl = nullptr;
    if (texture) {
        sdl = deviceTextureFor(texture);
        if (!sdl) return;
        if (sdl == target.texture) {
            log("Renderer: a render texture cannot draw into itself; skipped");
            return;
        }
    }
    // Only texture and blend mode are compared: changes of clip or target flush by themselves.
    if (sdl != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = sdl;
        batchBlend_ = blend;
    }
    const int base = static_cast<int>(vertices_.size());
    const float sx = target.scaleX, sy = target.scaleY, h = target.pointsH;
    vertices_.resize(vertices_.size() + static_cast<size_t>(vertexCount));
    SDL_Vertex* out = vertices_.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        out[i].position.x = v.position.x * sx;
        // SDL's y runs down from the top. In a target 320 points high at scale 2, y = 300 becomes
        // (320 - 300) x 2 = 40 pixels.
        out[i].position.y = (h - v.position.y) * sy;
        // Copied byte for byte, so Color4B must keep the size and the r, g, b, a order of
        // SDL_Color.
        std::memcpy(&out[i].color, &v.color, sizeof(SDL_Color));
        out[i].tex_coord.x = v.u;
        out[i].tex_coord.y = v.v;
    }
    const size_t first = indices_.size();
    indices_.resize(first + static_cast<size_t>(indexCount));
    int* idx = indices_.data() + first;
    for (int i = 0; i < indexCount; ++i) {
        const int k = indices[i];
        // Indices count from the caller's first vertex and are shifted to its place in the batch:
        // with 8 vertices queued, 0, 1, 2 become 8, 9, 10. One out of range falls back to the
        // caller's first vertex, so SDL never reads past the array.
        idx[i] = (k >= 0 && k < vertexCount) ? base + k : base;
    }
}

// Draws and empties the batch; with nothing queued it costs nothing, so callers need not check. A
// failed call is logged the first time only, and its triangles are dropped but still counted.
void Renderer::flush() {
    if (indices_.empty()) return;
    applyBlend(batchTexture_, batchBlend_);
    if (SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size())) != 0) {
        static bool logged = false;
        if (!logged) log("Renderer: geometry call failed: %s", SDL_GetError());
        logged = true;
    }
    ++drawCalls_;
    triangles_ += static_cast<int>(indices_.size() / 3);
    vertices_.clear();
    indices_.clear();
}

// ---------------------------------------------------------------------------
// Clipping

void Renderer::pushClipRect(const Rect& windowRect) {
    // What is queued so far belongs under the old clip.
    flush();
    Target& t = targets_.back();
    // The edges become pixels from the top, rounded outwards so that partly covered pixels stay
    // in: x from 10.4 to 20.2 at scale 1 gives 10 to 21. The flip makes the rectangle's maxY the
    // top edge.
    float x0 = std::floor(windowRect.getMinX() * t.scaleX);
    float x1 = std::ceil(windowRect.getMaxX() * t.scaleX);
    float y0 = std::floor((t.pointsH - windowRect.getMaxY()) * t.scaleY);
    float y1 = std::ceil((t.pointsH - windowRect.getMinY()) * t.scaleY);
    // Stored clips are already pixels cut to their outer ones, so meeting the last one is enough.
    if (!t.clips.empty()) {
        const Rect& outer = t.clips.back();
        x0 = std::max(x0, outer.getMinX());
        y0 = std::max(y0, outer.getMinY());
        x1 = std::min(x1, outer.getMaxX());
        y1 = std::min(y1, outer.getMaxY());
    }
    // Rectangles that do not meet would give a negative size: 60..80 inside 0..50 leaves x0 = 60
    // and x1 = 50, stored as width 0, which applyClip() marks as empty.
    t.clips.push_back(Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)));
    applyClip();
}

void Renderer::popClipRect() {
    Target& t = targets_.back();
    if (t.clips.empty()) {
        log("Renderer: popClipRect without a clip rect");
        return;
    }
    flush();
    t.clips.pop_back();
    applyClip();
}

// Passes the innermost clip of the current target to SDL. It is called after each change of the
// clip stack or the target, and keeps clipEmpty in step for addTriangles().
void Renderer::applyClip() {
    Target& t = targets_.back();
    if (t.clips.empty()) {
        t.clipEmpty = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const Rect& c = t.clips.back();
    t.clipEmpty = c.size.width <= 0.f || c.size.height <= 0.f;
    SDL_Rect r{int(c.origin.x), int(c.origin.y), int(c.size.width), int(c.size.height)};
    if (!t.clipEmpty) SDL_RenderSetClipRect(renderer_, &r);
}

// ---------------------------------------------------------------------------
// Targets

bool Renderer::beginTarget(Texture2D* target, bool clear, float pixelsPerPoint) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(pixelsPerPoint > 0.f)) pixelsPerPoint = 1.f;
    if (!target || !target->isRenderTarget()) {
        log("Renderer: beginTarget needs a render-target texture");
        return false;
    }
    SDL_Texture* sdl = deviceTextureFor(target);
    if (!sdl) return false;
    // A texture may be on the stack only once, even below other targets.
    for (const Target& t : targets_)
        if (t.texture == sdl) {
            log("Renderer: render texture already begun");
            return false;
        }
    flush();
    Target t;
    t.texture = sdl;
    t.owner = target;
    // Keeps the texture alive while it is on the stack; endTarget() or the renderer's destructor
    // releases it.
    target->retain();
    // A picture 512 pixels high at 2 pixels per point is 256 points high, which is what the y flip
    // in addTriangles() needs.
    t.pointsH = float(target->getPixelsHigh()) / pixelsPerPoint;
    t.scaleX = t.scaleY = pixelsPerPoint;
    t.pixelsW = target->getPixelsWide();
    t.pixelsH = target->getPixelsHigh();
    targets_.push_back(t);
    SDL_SetRenderTarget(renderer_, sdl);
    applyClip();
    // Comes after the push, because convertTarget() works on the innermost target. A cleared
    // picture is all zeros, the same in straight and premultiplied form, so setting the flag is
    // enough.
    if (clear) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        target->setPremultipliedAlpha(true);
    } else if (!target->hasPremultipliedAlpha()) {
        convertTarget(target, true);
    }
    return true;
}

// Without a premultiplied blend mode a target is kept straight between
// uses and premultiplied only while it is drawn into.
void Renderer::convertTarget(Texture2D* target, bool premultiply) {
    // Reads the innermost target back, converts it on the CPU and uploads it again, so target must
    // be that one. If the read fails, both the pixels and the flag stay as they were.
    Image pixels = readPixels();
    if (pixels.empty()) return;
    if (premultiply)
        pixels.premultiplyAlpha();
    else
        pixels.unpremultiplyAlpha();
    SDL_UpdateTexture(targets_.back().texture, nullptr, pixels.getData(), pixels.getWidth() * 4);
    target->setPremultipliedAlpha(premultiply);
}

void Renderer::endTarget() {
    if (targets_.size() <= 1) {
        log("Renderer: endTarget without beginTarget");
        return;
    }
    // Queued triangles and the conversion both need this target still on top of the stack, so they
    // come before the pop.
    flush();
    Texture2D* owner = targets_.back().owner;
    if (owner && !premultipliedSupported_) convertTarget(owner, false);
    targets_.pop_back();
    SDL_SetRenderTarget(renderer_, targets_.back().texture);
    applyClip();
    // Released last: this may destroy the texture, which by now is neither on the stack nor SDL's
    // target.
    if (owner) owner->release();
}

void Renderer::clearTarget(Texture2D* target, const Color4B& color) {
    // Only the innermost target can be cleared directly; another one is begun for the clear and
    // ended after it.
    const bool current = target && targets_.back().owner == target;
    if (!current && !beginTarget(target, false)) return;
    // Triangles queued earlier must be drawn before the clear, or they would appear on top of it.
    flush();
    // The target holds premultiplied colour.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Each channel is scaled by alpha, rounding down: (200, 100, 0, 128) is stored as (100, 50, 0,
    // 128).
    SDL_SetRenderDrawColor(renderer_, uint8_t(unsigned(color.r) * color.a / 255), uint8_t(unsigned(color.g) * color.a / 255),
                           uint8_t(unsigned(color.b) * color.a / 255), color.a);
    SDL_RenderClear(renderer_);
    if (!current) endTarget();
}

// ---------------------------------------------------------------------------
// Frames

void Renderer::uploadAhead() {
    TextureCache& cache = TextureCache::getInstance();
    Texture2D* texture = cache.nextToUpload();
    if (!texture) return;  // the usual frame: nothing waits
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::duration<double, std::milli>(kUploadAheadMs);
    // At least one texture goes up in a frame that has any waiting, even if it alone uses up the
    // time. The clock is read before the cache is asked for the next one.
    do {
        deviceTextureFor(texture);
    } while (std::chrono::steady_clock::now() - start < budget && (texture = cache.nextToUpload()));
}

// Draws one frame without presenting it, so captureFrame() can read it back. Targets still begun
// are ended first, so the frame goes to the window; a null root leaves just the clear colour.
void Renderer::drawScene(Node* root) {
    while (targets_.size() > 1) endTarget();
    // The pixel size can change under us (a window moved to a high-DPI screen);
    // the size in points never does.
    int pw = 0, ph = 0;
    if (SDL_GetRendererOutputSize(renderer_, &pw, &ph) == 0 && pw > 0 && ph > 0 && (pw != pixelsW_ || ph != pixelsH_)) {
        pixelsW_ = pw;
        pixelsH_ = ph;
        // Only the scales follow the new pixel size; nodes keep working in the same points.
        Target& window = targets_.front();
        window.pixelsW = pw;
        window.pixelsH = ph;
        window.scaleX = float(pw) / float(pointsW_);
        window.scaleY = float(ph) / float(pointsH_);
    }
    drawCalls_ = 0;
    triangles_ = 0;
    lastTexture_ = nullptr;
    targets_.back().clips.clear();
    applyClip();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
    SDL_RenderClear(renderer_);
    if (root) root->visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    flush();
    // A node pushed a clip without popping it; dropping it here keeps it from cutting what is
    // drawn before the next frame.
    if (!targets_.back().clips.empty()) {
        log("Renderer: %zu clip rects left pushed at the end of the frame", targets_.back().clips.size());
        targets_.back().clips.clear();
        applyClip();
    }
}

void Renderer::present() {
    flush();
    SDL_RenderPresent(renderer_);
    // Where the swap submits nothing, the frame goes to the driver here.
    if (glFlush_) glFlush_();
}

void Renderer::renderFrame(Scene* scene) {
    // Uploads come first, so that textures sent now are ready when the scene draws them.
    uploadAhead();
    drawScene(scene);
    present();
}

// Reads the innermost target, in pixels rather than points, top row first. Colours come back as
// stored, premultiplied if the target is; a failed read gives an empty image.
Image Renderer::readPixels() {
    flush();
    const Target& t = targets_.back();
    Image image(t.pixelsW, t.pixelsH);
    if (image.empty()) return image;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.getData(), t.pixelsW * 4) != 0) {
        log("Renderer: cannot read pixels back: %s", SDL_GetError());
        return Image();
    }
    return image;
}

Image Renderer::captureFrame() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        log("Renderer: no running scene to capture");
        return Image();
    }
    // Drawn afresh and read before any present, since SDL leaves the contents of the back buffer
    // undefined after one.
    drawScene(scene);
    return readPixels();
}

bool Renderer::saveFrame(const std::string& path) {
    const Image frame = captureFrame();
    return !frame.empty() && frame.saveToPNG(path);
}

}  // namespace engine
