// A picture's handle: its pixel size, the decoded pixels, plus whatever the
// renderer keeps for it. Without a renderer a texture is a plain object, so
// tests need no GPU; the renderer uploads the pixels on first draw.
#pragma once

#include <atomic>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"

namespace engine {

// What a renderer keeps for a texture (a GPU copy). The texture owns it and
// deletes it with itself; a renderer that goes away first takes it back.
class DeviceTexture {
public:
    virtual ~DeviceTexture() = default;
};

class Texture2D : public Ref {
public:
    static Texture2D* create(int pixelsWide, int pixelsHigh);  // autoreleased, transparent; null for a bad size
    static Texture2D* createWithImage(Image image);             // autoreleased; null for an empty image
    // Autoreleased, transparent, a render target holding premultiplied colour; null for a bad size.
    static Texture2D* createRenderTarget(int pixelsWide, int pixelsHigh);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // --- Pixels ---------------------------------------------------------------
    // The decoded pixels; empty for a blank texture or a render target.
    const Image& getImage() const { return image_; }
    // Replaces the pixels (and size); the renderer uploads them again.
    void setImage(Image image);
    unsigned getVersion() const { return version_; }  // changes with every setImage
    // Render targets hold premultiplied colour; sprites blend them accordingly.
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    void setPremultipliedAlpha(bool on) { premultiplied_ = on; }

    // --- Renderer side ----------------------------------------------------------
    DeviceTexture* getDeviceTexture() const { return device_; }
    // Takes ownership; deletes any previous one.
    void setDeviceTexture(DeviceTexture* device);
    // Hands the device copy back without deleting it (its renderer is closing).
    void detachDeviceTexture() { device_ = nullptr; }
    bool isRenderTarget() const { return renderTarget_; }
    void setRenderTarget(bool on);

    // --- Counts -----------------------------------------------------------------
    // Textures alive in the process, and how many of them are render targets:
    // a page that stands still keeps both steady (leak tests and benchmarks).
    static int getLiveCount() { return liveCount_; }
    static int getLiveRenderTargetCount() { return liveRenderTargets_; }
    // Their pixels at 4 bytes each (width x height x 4, blank ones and render
    // targets included): what one copy of every live picture weighs, in memory
    // or on the GPU. It follows every resize and every texture let go.
    static long long getLiveBytes() { return liveBytes_; }

protected:
    Texture2D() { ++liveCount_; }
    ~Texture2D() override;

    int width_ = 0;
    int height_ = 0;
    std::string path_;
    Image image_;
    unsigned version_ = 0;
    bool premultiplied_ = false;
    bool renderTarget_ = false;
    DeviceTexture* device_ = nullptr;  // owned

private:
    void setPixelSize(int wide, int high);  // keeps liveBytes_ in step

    static std::atomic<int> liveCount_;          // textures made and not yet destroyed
    static std::atomic<int> liveRenderTargets_;  // of them, those flagged as render targets
    static std::atomic<long long> liveBytes_;     // their pixel bytes
};

}  // namespace engine
