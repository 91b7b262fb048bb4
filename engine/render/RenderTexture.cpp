/*
 * Gives a node an offscreen picture, drawn through the current Renderer and shown by a child
 * sprite on the same texture. begin() makes the texture the renderer's innermost target, visits on
 * getQueue() draw into it, and end() returns to the target below. begun_ ties them together: it is
 * set only when the renderer accepted the target.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    auto* rt = new RenderTexture();
    // init() takes no arguments and reads the size from these fields, so they are filled before
    // finishCreate().
    rt->width_ = width;
    rt->height_ = height;
    return finishCreate(rt);
}

bool RenderTexture::init() {
    const int width = width_, height = height_;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("RenderTexture: bad size %dx%d", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    texture_ = Texture2D::createRenderTarget(width, height);
    if (!texture_) return false;
    texture_->retain();
    sprite_ = Sprite::createWithTexture(texture_);
    if (!sprite_) return false;
    addChild(sprite_);
    setContentSize(Size(float(width), float(height)));
    return true;
}

RenderTexture::~RenderTexture() {
    if (begun_) end();
    if (texture_) texture_->release();
}

void RenderTexture::begin() {
    if (begun_) {
        log("RenderTexture::begin: already begun");
        return;
    }
    Renderer* r = Renderer::getCurrent();
    if (!r) {
        log("RenderTexture::begin: no renderer; nothing will be drawn");
        return;
    }
    begun_ = r->beginTarget(texture_, false);
}

void RenderTexture::beginWithClear(const Color4B& color) {
    // clear() begins and ends the target by itself when it is not the innermost one, so it works
    // before begin().
    clear(color);
    begin();
}

RenderQueue* RenderTexture::getQueue() const { return begun_ ? Renderer::getCurrent() : nullptr; }

void RenderTexture::visitNode(Node* node) {
    if (!node) return;
    RenderQueue* queue = getQueue();
    if (!queue) return;
    // visit() is handed the parent's state; without a parent, or with one that does not cascade,
    // that is 255 and white.
    Node* parent = node->getParent();
    const AffineTransform parentWorld = parent ? parent->getNodeToWorldTransform() : AffineTransform::identity();
    const uint8_t opacity = parent && parent->isCascadeOpacityEnabled() ? parent->getDisplayedOpacity() : 255;
    const Color3B color = parent && parent->isCascadeColorEnabled() ? parent->getDisplayedColor() : Color3B::WHITE;
    node->visit(*queue, parentWorld, opacity, color);
}

void RenderTexture::end() {
    if (!begun_) return;
    begun_ = false;
    if (Renderer* r = Renderer::getCurrent()) r->endTarget();
}

void RenderTexture::clear(const Color4B& color) {
    Renderer* r = Renderer::getCurrent();
    if (!r) return;
    r->clearTarget(texture_, color);
}

Image RenderTexture::newImage() const {
    Renderer* r = Renderer::getCurrent();
    if (!r || !texture_->getDeviceTexture()) return Image(width_, height_);
    // readPixels() reads the innermost target, so a picture not yet begun becomes the target just
    // for the read.
    const bool wasBegun = begun_;
    if (!wasBegun && !r->beginTarget(texture_, false)) return Image(width_, height_);
    Image image = r->readPixels();
    // Asked before endTarget(), which may turn the texture back to straight alpha and reset the
    // flag, while the pixels already read stay premultiplied.
    const bool premultiplied = texture_->hasPremultipliedAlpha();
    if (!wasBegun) r->endTarget();
    if (image.empty()) return Image(width_, height_);
    if (premultiplied) image.unpremultiplyAlpha();
    return image;
}

bool RenderTexture::saveToFile(const std::string& absolutePath) const { return newImage().saveToPNG(absolutePath); }

}  // namespace engine
