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
    setTexture(texture, texture ? Rect(0, 0, texture->getContentSize().width, texture->getContentSize().height)
                                : Rect());
}

void Sprite::setTexture(Texture2D* texture, const Rect& rect) {
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) {
    rect_ = rect;
    setContentSize(rect.size);
}

}  // namespace engine
