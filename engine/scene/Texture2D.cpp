/*
 * Creates textures and keeps process-wide totals of live textures, render targets and pixel bytes.
 * Changes of size and of the render-target flag go through setPixelSize and setRenderTarget, which
 * adjust the totals by the difference. The destructor uses the same two methods to take the
 * texture's share out again.
 */
#include "engine/scene/Texture2D.h"

#include <utility>

#include "engine/base/Log.h"

namespace engine {

Texture2D* Texture2D::createRenderTarget(int pixelsWide, int pixelsHigh) {
    Texture2D* t = create(pixelsWide, pixelsHigh);
    if (!t) return nullptr;
    t->setRenderTarget(true);
    t->setPremultipliedAlpha(true);
    return t;
}

Texture2D* Texture2D::create(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D::create: bad size %dx%d", pixelsWide, pixelsHigh);
        return nullptr;
    }
    auto* t = new Texture2D();
    t->setPixelSize(pixelsWide, pixelsHigh);
    t->autorelease();
    return t;
}

Texture2D* Texture2D::createWithImage(Image image) {
    if (image.empty()) {
        log("Texture2D::createWithImage: empty image");
        return nullptr;
    }
    auto* t = new Texture2D();
    t->setImage(std::move(image));
    t->autorelease();
    return t;
}

std::atomic<int> Texture2D::liveCount_{0};
std::atomic<int> Texture2D::liveRenderTargets_{0};
std::atomic<long long> Texture2D::liveBytes_{0};

Texture2D::~Texture2D() {
    delete device_;
    setRenderTarget(false);
    setPixelSize(0, 0);
    --liveCount_;
}

void Texture2D::setRenderTarget(bool on) {
    // Without this check, setting the flag twice would count one texture twice.
    if (on == renderTarget_) return;
    renderTarget_ = on;
    liveRenderTargets_ += on ? 1 : -1;
}

void Texture2D::setPixelSize(int wide, int high) {
    // The old size must still be in width_ and height_ here: going from 10x10 to 20x10 adds 800 -
    // 400 = 400 bytes. 4LL makes the products 64-bit.
    liveBytes_ += 4LL * wide * high - 4LL * width_ * height_;
    width_ = wide;
    height_ = high;
}

void Texture2D::setImage(Image image) {
    if (image.empty()) {
        log("Texture2D::setImage: empty image ignored (%s)", path_.c_str());
        return;
    }
    // The size is read before the move below takes the pixels away.
    setPixelSize(image.getWidth(), image.getHeight());
    image_ = std::move(image);
    ++version_;
}

void Texture2D::setDeviceTexture(DeviceTexture* device) {
    // Passing the current pointer again must not delete the object that is being kept.
    if (device == device_) return;
    delete device_;
    device_ = device;
}

}  // namespace engine
