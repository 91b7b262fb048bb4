// A node with an offscreen picture: begin(), visit any nodes, end(). What
// was drawn shows through the inner sprite, which is a child like any other
// and can be anchored and moved. The target holds premultiplied colour (that
// is what blending onto a transparent target gives); reading it back turns it
// into a straight-alpha Image.
#pragma once

#include <string>

#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderQueue;
class Sprite;
class Texture2D;

class RenderTexture : public Node {
public:
    // width x height in points; one point is one pixel of the picture.
    // Autoreleased; null for a bad size. Starts transparent.
    static RenderTexture* create(int width, int height);

    // --- Drawing into it ----------------------------------------------------
    // Draws what follows into the picture; earlier contents stay.
    void begin();
    void beginWithClear(const Color4B& color);
    // Draws node (and its subtree) where it stands on screen.
    void visitNode(Node* node);
    // What visit() calls draw into between begin() and end(); null otherwise.
    RenderQueue* getQueue() const;
    void end();
    void clear(const Color4B& color);

    // --- Reading it -----------------------------------------------------------
    // Straight alpha, top row first; transparent when nothing could be drawn.
    Image newImage() const;
    bool saveToFile(const std::string& absolutePath) const;  // PNG with alpha

    Sprite* getSprite() const { return sprite_; }  // a child; lives as long as this node keeps it
    Texture2D* getTexture() const { return texture_; }
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    bool init() override;

private:
    Texture2D* texture_ = nullptr;  // retained
    Sprite* sprite_ = nullptr;      // child
    int width_ = 0;
    int height_ = 0;
    bool begun_ = false;
};

}  // namespace engine
