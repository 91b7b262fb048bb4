// Tappable items for a Menu. A picture item shows its normal picture, its
// selected picture while the finger is on it (or the normal one darkened when
// it has none), and its disabled picture when disabled.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    static MenuItem* create(Callback callback);  // an invisible tap area; give it a content size

    virtual void activate();  // runs the callback when enabled
    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    bool isSelected() const { return selected_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // The item's box in its menu's space, grown about its middle to the
    // minimum touch size, so a small or shrinking picture stays easy to hit.
    Rect rect() const;
    // The least width and height rect() has, in the menu's space; none (0 x 0) at first.
    void setMinTouchSize(const Size& size) { minTouchSize_ = size; }
    const Size& getMinTouchSize() const { return minTouchSize_; }

protected:
    MenuItem();

    Callback callback_;
    Size minTouchSize_;
    bool enabled_ = true;
    bool selected_ = false;
};

class MenuItemSprite : public MenuItem {
public:
    // normal must not be null; selected and disabled may be.
    static MenuItemSprite* create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;
    Sprite* getNormalImage() const { return normal_; }
    Sprite* getSelectedImage() const { return selectedImage_; }
    Sprite* getDisabledImage() const { return disabled_; }

protected:
    bool initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback);
    void updateImages();

    Sprite* normal_ = nullptr;         // children of the item
    Sprite* selectedImage_ = nullptr;
    Sprite* disabled_ = nullptr;
};

class MenuItemImage : public MenuItemSprite {
public:
    // Pictures through the search paths; an empty selected or disabled name
    // means none. A missing picture gives an empty (tappable) item and a log line.
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Callback callback);
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 const std::string& disabledFile, Callback callback);
    const std::string& getNormalFile() const { return normalFile_; }

private:
    std::string normalFile_;
};

}  // namespace engine
