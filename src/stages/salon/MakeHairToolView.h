// The salon's main tool box: a paged shelf under the girl. Six tools are
// dragged onto her hair (scissors, growth water, straightener, two curlers,
// dyeing machine); five more are tapped to open a list (skin, clothes, head
// ornaments, necklaces, earrings). The dyeing machine opens the colour list
// on a tap and on a drag.
//
// Design note: each tool is one row of kTools: its drag picture, the tip
// factors of its working end, its spray and sound, the list it opens, whether
// a tap lifts it, and the page's action that a drop runs. The hooks only look
// the row up, so a tool is added by adding a row.
#pragma once

#include <string>

#include "kits/TikoMoveToolView.h"

class MakeHairView;

class MakeHairToolView : public TikoMoveToolView {
public:
    static constexpr int kLevelPages = 5;
    static constexpr int kFreePages = 4;
    static constexpr float kGlimpseDelay = 0.f;

    struct Tool {
        const char* name;
        const char* dragPicture;  // "" = not dragged
        float k1, k2;             // the working end: touch + (k1 w sx, k2 h sy) of the copy
        const char* spray;        // a particle on the copy while dragged; "" = none
        float sprayX, sprayY;     // its place, shares of the copy's size
        const char* sound;        // looping while dragged; "" = none
        int list;                 // MAKE_HAIR_LIST opened by a tap (and for the dye, a drag); 0 = none
        bool lifts;               // a tap lifts the tool
        void (MakeHairView::*action)(engine::Node* hair);  // the drop; null = none
    };
    static const Tool* findTool(const std::string& name);  // null for a name without a row

    static MakeHairToolView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onToolDropBegan(engine::Touch* touch) override;
    void onToolDropMoved(engine::Touch* touch) override;
    void onToolDropEnded(engine::Touch* touch) override;
    void onToolClick(engine::Touch* touch) override;
    void onDecodePage() override;

    // The working end of the current drag for a window point (the point itself with no drag).
    engine::Vec2 tipOf(const engine::Vec2& point) const;
    // The first visible hit area under a window point, in "hit" child order; null when none.
    engine::Node* hitAreaAt(const engine::Vec2& point);
    // The visible hair sprite of an area's part; null when none.
    engine::Node* hairOf(engine::Node* area) const;
    // Greys the visible hair of the part (0 = none) and whitens all other hair.
    void greyPart(int part);

protected:
    MakeHairToolView() = default;

private:
    MakeHairView* page() const;
    void showList(int list);
};
