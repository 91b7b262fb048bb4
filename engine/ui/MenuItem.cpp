/*
 * Implements the tappable items: a plain one that holds a callback and a hit box, and picture ones
 * that keep up to three sprites as overlapping children. State changes set the flags in the base
 * class, then updateImages derives from them which sprite shows. The image variant only loads
 * sprites by name and hands them to the same initialisation.
 */
#include "engine/ui/MenuItem.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {
const Color3B kPressedTint(200, 200, 200);
}

MenuItem::MenuItem() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

MenuItem* MenuItem::create(Callback callback) {
    MenuItem* item = finishCreate(new MenuItem());
    if (item) item->callback_ = std::move(callback);
    return item;
}

// Widens about the centre, so a 20 x 30 box at (100, 100) with a 44 x 44 minimum becomes 44 x 44
// at (88, 93). A larger box is unchanged.
Rect MenuItem::rect() const {
    const Rect box = getBoundingBox();
    const float w = std::max(box.size.width, minTouchSize_.width);
    const float h = std::max(box.size.height, minTouchSize_.height);
    return Rect(box.getMidX() - w / 2.f, box.getMidY() - h / 2.f, w, h);
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    retain();  // the callback may remove this item
    // Runs a copy, because the callback may call setCallback on this item and so replace the
    // function while it is executing.
    auto callback = callback_;
    callback(this);
    release();
}

MenuItemSprite* MenuItemSprite::create(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithSprites(normal, selected, disabled, std::move(callback))) {
        // A plain delete fits here: the item has not been autoreleased yet, so no pool holds it.
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithSprites(Sprite* normal, Sprite* selected, Sprite* disabled, Callback callback) {
    if (!normal) {
        log("MenuItemSprite: a normal picture is required");
        return false;
    }
    callback_ = std::move(callback);
    normal_ = normal;
    selectedImage_ = selected;
    disabled_ = disabled;
    // The tap box comes from the normal picture and stays the same whichever picture is showing.
    setContentSize(normal->getContentSize());
    for (Sprite* s : {normal_, selectedImage_, disabled_}) {
        if (!s) continue;
        s->setAnchorPoint(Vec2(0, 0));
        s->setPosition(Vec2(0, 0));
        addChild(s);
    }
    updateImages();
    return true;
}

// The two flags exclude each other through enabled_, and the normal picture shows when neither
// holds, so one picture is visible at a time. A disabled item without a disabled picture shows the
// normal one untinted.
void MenuItemSprite::updateImages() {
    const bool showDisabled = !enabled_ && disabled_;
    const bool showSelected = enabled_ && selected_ && selectedImage_;
    normal_->setVisible(!showDisabled && !showSelected);
    if (selectedImage_) selectedImage_->setVisible(showSelected);
    if (disabled_) disabled_->setVisible(showDisabled);
    // Without a pressed picture the finger still gets feedback: a darker normal one.
    normal_->setColor(enabled_ && selected_ && !selectedImage_ ? kPressedTint : Color3B::WHITE);
}

void MenuItemSprite::selected() {
    // The base call comes first because updateImages reads the flag it sets.
    MenuItem::selected();
    updateImages();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImages();
}

// Leaves selected_ alone, so an item enabled again while still selected goes back to its pressed
// look.
void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
    auto* item = new MenuItemImage();
    Sprite* normal = Sprite::create(normalFile);
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    if (!item->initWithSprites(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->normalFile_ = normalFile;
    item->autorelease();
    return item;
}

}  // namespace engine
