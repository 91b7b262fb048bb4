// One icon of a scrolling list: a picture (or two side by side), the item's
// number and kind, a free name, and the greyed "chosen" look.
//
// Design note: the name and number are what the lock registry matches, so an
// icon that is given them before addFile gets its padlock there and then. The
// list that shows the icon is held weakly; the list holds the icon.
#pragma once

#include <string>

#include "core/TikoBaseView.h"
#include "engine/base/Types.h"

class TikoListIconView : public TikoBaseView {
public:
    static constexpr float kIconFrame = 1.28f;  // the icon's box around its picture
    static constexpr engine::Color3B kChosenTint{166, 166, 166};  // the chosen icon's pictures are greyed

    static TikoListIconView* create();  // autoreleased; null when building fails

    // --- Building ------------------------------------------------------------------
    // The main picture. Into the child "icon" when there is one; otherwise it
    // becomes that child, the icon centres on its anchor and its box is 1.28 x
    // the picture. Then the lock registry is asked (a padlock when locked).
    void addFile(std::string file);
    // Two pictures side by side, "icon1" at a quarter and "icon2" at three
    // quarters of size; the icon takes size and centres on its anchor.
    void addMoreNode(engine::Node* first, engine::Node* second, const engine::Size& size);
    // true: a squash and grey pictures; false: white pictures. Nothing unless isClickEffect.
    void onClickEffect(bool flag);

    // The game's answer to a tap on the free icon (point: where the finger lifted).
    virtual void onClick(engine::Vec2 point) {}

    // --- Properties -------------------------------------------------------------------
    virtual int getIconNum() const { return iconNum_; }
    virtual void setIconNum(int num) { iconNum_ = num; }
    virtual int getIconStyle() const { return iconStyle_; }
    virtual void setIconStyle(int style) { iconStyle_ = style; }
    virtual engine::Node* getListView() const { return listView_.get(); }  // not owned; null once gone
    virtual void setListView(engine::Node* list) { listView_ = list; }
    virtual bool getIsClickEffect() const { return isClickEffect_; }
    virtual void setIsClickEffect(bool on) { isClickEffect_ = on; }
    virtual const std::string& getFileName() const { return fileName_; }
    virtual void setFileName(const std::string& file) { fileName_ = file; }
    virtual const std::string& getIconName() const { return iconName_; }
    virtual void setIconName(const std::string& name) { iconName_ = name; }

protected:
    TikoListIconView() = default;

private:
    int iconNum_ = 0;
    int iconStyle_ = 0;
    engine::WeakPtr<engine::Node> listView_;
    bool isClickEffect_ = false;
    std::string fileName_;
    std::string iconName_;
};
