// Draws the scene graph through SDL_Renderer: every sprite is a transformed,
// tinted quad handed over as triangles. Consecutive submissions that share
// texture, blend mode and clip are merged into one SDL_RenderGeometry call,
// so a page of a few hundred sprites costs a handful of calls. Vertices come
// in window points with y up and leave in target pixels with y down.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Director.h"
#include "engine/render/Image.h"
#include "engine/render/RenderQueue.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace engine {

class Node;
class Texture2D;

struct RendererOptions {
    int width = 768;              // window size in points
    int height = 1024;
    bool headless = false;        // SDL's "offscreen" video driver, no display needed
    bool software = false;        // skip GL and use SDL's software renderer
    bool highDpi = true;          // draw at the window's pixel size
    bool vsync = false;
    std::string title;            // "" = the app identity's window title
};

class Renderer : public RenderQueue, public FrameRenderer {
public:
    // Opens the window (or the offscreen surface) and the best backend:
    // GL / GLES2 first, SDL's software renderer last. Null, with a log line,
    // when no backend works. The new renderer becomes the current one.
    static std::unique_ptr<Renderer> create(const RendererOptions& options);
    // Headless at width x height points: what tests and the headless driver use.
    static std::unique_ptr<Renderer> createHeadless(int width, int height);
    ~Renderer() override;

    // The renderer render textures and grid nodes draw through; null when none.
    static Renderer* getCurrent();

    // --- What we run on -------------------------------------------------------
    const std::string& getName() const { return name_; }  // "opengl", "opengles2", "software"
    const std::string& getDescription() const { return description_; }  // with the GL renderer string
    SDL_Window* getWindow() const { return window_; }
    SDL_Renderer* getSDLRenderer() const { return renderer_; }
    Size getSizeInPoints() const { return Size(float(pointsW_), float(pointsH_)); }
    int getPixelsWide() const { return pixelsW_; }
    int getPixelsHigh() const { return pixelsH_; }
    void setClearColor(const Color4B& color) { clear_ = color; }

    // --- Frames ---------------------------------------------------------------
    void renderFrame(Scene* scene) override;  // upload ahead + draw + present
    // Uploads pictures the texture cache prefetched, for up to kUploadAheadMs
    // (at least one), so a page built behind the loading cover draws its
    // first frame without uploading them all at once. A frame loop that does
    // not use renderFrame calls it before drawing.
    static constexpr double kUploadAheadMs = 2.0;
    void uploadAhead();
    // Clears the window and draws the subtree of root; nothing is presented.
    void drawScene(Node* root);
    void present();
    // The pixels of the current target (the window unless a render texture is
    // begun), straight alpha, top row first.
    Image readPixels();
    // Draws the running scene again and reads it back; empty without a scene.
    Image captureFrame();
    bool saveFrame(const std::string& path);  // PNG; false (and a log line) on failure

    // --- RenderQueue ----------------------------------------------------------
    void addTriangles(Texture2D* texture, BlendMode blend, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount) override;
    void pushClipRect(const Rect& windowRect) override;
    void popClipRect() override;
    void flush();  // sends the pending batch

    // --- Render targets -------------------------------------------------------
    // Draws into target (a render-target texture) until endTarget(); the
    // target covers its pixel size / pixelsPerPoint points from (0, 0).
    // Targets nest.
    bool beginTarget(Texture2D* target, bool clear, float pixelsPerPoint = 1.f);
    // Window pixels per point (2 on a typical high-DPI screen).
    float getPixelsPerPoint() const { return float(pixelsW_) / float(pointsW_); }
    void endTarget();
    bool isDrawingToTarget() const { return targets_.size() > 1; }
    // Fills a render-target texture with one straight-alpha colour.
    void clearTarget(Texture2D* target, const Color4B& color);

    // Geometry calls and triangles since the last drawScene().
    int getDrawCallCount() const { return drawCalls_; }
    int getTriangleCount() const { return triangles_; }

    // GPU copies this renderer holds now, and how many of them are render
    // targets; steady while a page stands still.
    int getDeviceTextureCount() const { return static_cast<int>(devices_.size()); }
    int getDeviceRenderTargetCount() const;
    // A window-sized render target is slow to make (at 1080 x 2400 in
    // software GL, about 10 ms of zeroed memory), and tile effects and
    // captures make one again and again: the GPU copy of the last one freed
    // is kept, and the next target of the window's size takes it, cleared.
    bool hasSpareTarget() const { return spareTarget_ != nullptr; }

    // Used by the device textures this renderer made.
    struct DeviceTextureImpl;
    void forget(DeviceTextureImpl* device);

private:
    Renderer() = default;
    bool open(const RendererOptions& options);
    SDL_Texture* deviceTextureFor(Texture2D* texture);
    void applyBlend(SDL_Texture* texture, BlendMode blend);
    void applyClip();
    void convertTarget(Texture2D* target, bool premultiply);

    struct Target {
        SDL_Texture* texture = nullptr;  // null: the window
        Texture2D* owner = nullptr;      // retained while begun
        float pointsH = 0.f;
        float scaleX = 1.f, scaleY = 1.f;
        int pixelsW = 0, pixelsH = 0;
        std::vector<Rect> clips;         // in target pixels, y down; empty: none
        bool clipEmpty = false;
    };

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::string name_;
    std::string description_;
    int pointsW_ = 0, pointsH_ = 0;
    int pixelsW_ = 0, pixelsH_ = 0;
    Color4B clear_{0, 0, 0, 255};
    std::vector<Target> targets_;
    void (*glFlush_)() = nullptr;  // set where presenting submits nothing (headless GL)
    int customPremultiplied_ = 0;  // SDL_BlendMode for premultiplied colour
    bool premultipliedSupported_ = true;

    // The batch being built.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Alpha;
    Texture2D* lastTexture_ = nullptr;  // fast path: same texture as the previous quad
    unsigned lastVersion_ = 0;
    const void* lastDeviceObject_ = nullptr;
    SDL_Texture* lastDevice_ = nullptr;

    int drawCalls_ = 0;
    int triangles_ = 0;
    std::unordered_set<DeviceTextureImpl*> devices_;
    SDL_Texture* spareTarget_ = nullptr;  // window-sized, from a freed render target
};

}  // namespace engine
