// Textures by resolved path, loaded on first use. The cache holds one
// reference to each; removeUnusedTextures() drops those nobody else holds,
// which is how pages let go of their pictures between page changes.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

namespace engine {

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
    Texture2D* getTextureForKey(const std::string& name) const;
    void removeUnusedTextures();
    void removeAllTextures();
    size_t getTextureCount() const { return textures_.size(); }

    // The decoder; the rendering layer installs the real one.
    void setLoader(Loader loader) { loader_ = std::move(loader); }

private:
    std::unordered_map<std::string, Texture2D*> textures_;  // key: full path; retained
    Loader loader_;
};

}  // namespace engine
