/*
 * Shows a texture rectangle as one tinted quad. The factories build an empty sprite through
 * create() and then hand over to setTexture, whose overloads end in setTextureRect, so the
 * rectangle and the node's content size change together. draw works out texture coordinates, tint
 * and corners afresh from that state at each call and queues the result.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/TextureCache.h"
#include "engine/scene/Texture2D.h"

namespace engine {

Sprite::Sprite() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

Sprite::~Sprite() {
    if (texture_) texture_->release();
}

Sprite* Sprite::create() { return finishCreate(new Sprite()); }

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = create();
    if (s) s->setTexture(TextureCache::getInstance().addImage(file));
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = create();
    if (s) s->setTexture(texture);
    return s;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* s = create();
    if (s) s->setTexture(texture, rect);
    return s;
}

void Sprite::setTexture(Texture2D* texture) {
    // A null texture gets a default rectangle, and draw then stops at its own null check.
    setTexture(texture, texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)
                                : Rect());
}

void Sprite::setTexture(Texture2D* texture, const Rect& rect) {
    // The new texture is retained before the old one is released, so setting the texture already
    // held cannot drop its last reference in between.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

void Sprite::draw(RenderQueue& queue, const AffineTransform& m, uint8_t opacity, const Color3B& color) {
    if (!texture_ || opacity == 0) return;
    const float w = rect_.size.width, h = rect_.size.height;
    const float tw = float(texture_->getPixelsWide()), th = float(texture_->getPixelsHigh());
    // Besides skipping empty quads, this keeps the divisions by tw and th below away from zero.
    if (w <= 0.f || h <= 0.f || tw <= 0.f || th <= 0.f) return;
    // v runs down from the top of the picture: the quad's top edge takes v0.
    const float u0 = rect_.origin.x / tw, u1 = (rect_.origin.x + w) / tw;
    // With origin y 16 and height 32 in a texture 64 pixels high, v0 is 0.25 and v1 is 0.75.
    const float v0 = rect_.origin.y / th, v1 = (rect_.origin.y + h) / th;
    Color4B tint(color.r, color.g, color.b, opacity);
    BlendMode blend = blend_;
    if (texture_->hasPremultipliedAlpha()) {
        if (blend == BlendMode::Alpha) blend = BlendMode::Premultiplied;
        // Premultiplied texels need a tint whose colour is scaled by opacity as well: red 200 at
        // opacity 128 becomes 200 * 128 / 255 = 100.
        tint = Color4B(uint8_t(unsigned(color.r) * opacity / 255), uint8_t(unsigned(color.g) * opacity / 255),
                       uint8_t(unsigned(color.b) * opacity / 255), opacity);
    }
    Vertex quad[4];
    // The corners are (0,0), (w,0), (0,h) and (w,h) put through m, with the zero terms left out.
    // The u and v values below rely on this order.
    quad[0].position = Vec2(m.tx, m.ty);
    quad[1].position = Vec2(m.a * w + m.tx, m.b * w + m.ty);
    quad[2].position = Vec2(m.c * h + m.tx, m.d * h + m.ty);
    quad[3].position = Vec2(m.a * w + m.c * h + m.tx, m.b * w + m.d * h + m.ty);
    quad[0].u = u0; quad[0].v = v1;
    quad[1].u = u1; quad[1].v = v1;
    quad[2].u = u0; quad[2].v = v0;
    quad[3].u = u1; quad[3].v = v0;
    for (Vertex& v : quad) v.color = tint;
    queue.addQuad(texture_, blend, quad);
}

}  // namespace engine
