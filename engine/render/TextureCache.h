// Textures by resolved path, loaded on first use. The cache holds one
// reference to each; removeUnusedTextures() drops those nobody else holds,
// which is how pages let go of their pictures between page changes. The
// default decoder is SDL2_image; it only decodes, so the cache works without
// a GPU and the renderer uploads each texture on its first draw.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    // Turns a full path into an autoreleased texture, or null when the file
    // cannot be decoded.
    using Loader = std::function<Texture2D*(const std::string& fullPath)>;

    static TextureCache& getInstance();

    // Resolves name through the search paths. Null, with a log line naming
    // the file, when it is missing or cannot be decoded.
    Texture2D* addImage(const std::string& name);
    // A picture decoded elsewhere (a download), kept under key; replaces an
    // older texture with that key. Null for an empty image.
    Texture2D* addImage(const Image& image, const std::string& key);
    Texture2D* getTextureForKey(const std::string& name) const;  // by key, then by resolved path
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // The decoder; the rendering layer installs the real one.
    void setLoader(Loader loader) { loader_ = std::move(loader); }
    static Texture2D* decodeFile(const std::string& fullPath);  // the SDL2_image loader

private:
    std::unordered_map<std::string, Texture2D*> textures_;  // key: full path; retained
    Loader loader_;
};

}  // namespace engine
