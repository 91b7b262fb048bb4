// A node that shows (part of) a texture as one quad. Its content size follows
// the texture rectangle; colour and opacity tint it.
#pragma once

#include "engine/render/RenderQueue.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;

class Sprite : public Node {
public:
    static Sprite* create();                                        // empty; draws nothing
    // From a picture found through the search paths; a missing picture logs
    // its name and gives an empty sprite, never null.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);           // null texture gives an empty sprite
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    Texture2D* getTexture() const { return texture_; }
    // The whole texture; the content size becomes its size.
    virtual void setTexture(Texture2D* texture);
    void setTexture(Texture2D* texture, const Rect& rect);
    const Rect& getTextureRect() const { return rect_; }
    void setTextureRect(const Rect& rect);
    // How the quad mixes with what is beneath; a texture with premultiplied
    // colour (a render texture) is blended as such whatever this says.
    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode blend) { blend_ = blend; }

    // One quad over the texture rectangle, tinted by colour and opacity.
    void draw(RenderQueue& queue, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

protected:
    Sprite();
    ~Sprite() override;

private:
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    BlendMode blend_ = BlendMode::Alpha;
};

}  // namespace engine
