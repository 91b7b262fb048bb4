#include "engine/scene/Texture2D.h"

#include "engine/base/Log.h"

namespace engine {

Texture2D* Texture2D::create(int pixelsWide, int pixelsHigh) {
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        log("Texture2D::create: bad size %dx%d", pixelsWide, pixelsHigh);
        return nullptr;
    }
    auto* t = new Texture2D();
    t->width_ = pixelsWide;
    t->height_ = pixelsHigh;
    t->autorelease();
    return t;
}

}  // namespace engine
