#include "engine/render/TextureCache.h"

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Texture2D.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache* cache = [] {
        auto* c = new TextureCache();  // lives for the whole process
        c->loader_ = &TextureCache::decodeFile;
        Director::getInstance()->addPurgeHook([c] { c->removeUnusedTextures(); });
        return c;
    }();
    return *cache;
}

Texture2D* TextureCache::decodeFile(const std::string& fullPath) {
    Image image;
    if (!image.loadFromFile(fullPath)) return nullptr;
    return Texture2D::createWithImage(std::move(image));
}

Texture2D* TextureCache::addImage(const Image& image, const std::string& key) {
    if (key.empty()) {
        log("TextureCache: an image needs a key");
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) {
        log("TextureCache: empty image for %s", key.c_str());
        return nullptr;
    }
    texture->retain();
    texture->setPath(key);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        it->second->release();
        it->second = texture;
    } else {
        textures_[key] = texture;
    }
    return texture;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(name);
    if (path.empty()) {
        log("TextureCache: picture not found: %s", name.c_str());
        return nullptr;
    }
    auto it = textures_.find(path);
    if (it != textures_.end()) return it->second;
    if (!loader_) {
        log("TextureCache: no image decoder installed; cannot load %s", path.c_str());
        return nullptr;
    }
    Texture2D* texture = loader_(path);
    if (!texture) {
        log("TextureCache: cannot decode %s", path.c_str());
        return nullptr;
    }
    texture->retain();
    texture->setPath(path);
    textures_[path] = texture;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& name) const {
    auto direct = textures_.find(name);
    if (direct != textures_.end()) return direct->second;
    auto it = textures_.find(FileUtils::getInstance().fullPathForFilename(name));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    for (auto& entry : textures_) entry.second->release();
    textures_.clear();
}

}  // namespace engine
