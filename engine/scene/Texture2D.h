// A picture's handle: its pixel size, plus whatever the renderer keeps for it.
// Without a renderer a texture is a plain object, so tests need no GPU.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    static Texture2D* create(int pixelsWide, int pixelsHigh);  // autoreleased; null for a bad size

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(static_cast<float>(width_), static_cast<float>(height_)); }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

protected:
    Texture2D() = default;
    int width_ = 0;
    int height_ = 0;
    std::string path_;
};

}  // namespace engine
