// The saved-picture pop-up: the screen as it was when "save" was pressed, in
// a frame, with "photo" (into the device's pictures) and "close". It swallows
// every touch while it is up, and the effect layer is hidden meanwhile.
//
// Design note: the picture is taken while the pop-up is built, before it is
// on the UI layer, so the pop-up never shows in its own picture.
#pragma once

#include "core/TikoBaseView.h"

class PrintScreenView : public TikoBaseView {
public:
    static constexpr const char* kLayout = "printscreen/printscreen.csb";  // on the 680 x 1024 design
    static constexpr const char* kBackground = "printscreen/printscreen_alpha_bg.png";
    static constexpr const char* kSound = "xiangji.mp3";
    static constexpr int kTouchPriority = -5;  // ahead of every other listener of the scene

    static PrintScreenView* create();  // autoreleased; null when the layout is missing

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    PrintScreenView() = default;
    void onEnter() override;
    void onExit() override;

private:
    engine::Node* child(const char* name) const;  // a child of the layout's root; null when none
};
