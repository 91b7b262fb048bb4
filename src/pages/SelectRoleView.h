// The role choice (scene 3): three girls on podiums. Tapping a girl picks
// her (TikoData keeps the number), lets her animation stand in her place and
// brings the confirm button to her feet; confirming opens the map.
//
// Design note: the page keeps no state of its own. The girls are the "ren"
// children of the layout (tag = the girl's number, the child "shenti" is the
// touch area), so a layout with more or fewer girls needs no code change.
// Without its layout the page has nobody to choose; rather than leave the
// child on an empty page, a tap anywhere goes on to the map with girl 1.
#pragma once

#include <string>

#include "core/TikoBaseView.h"

class SelectRoleView : public TikoBaseView {
public:
    static SelectRoleView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The layout of girl n's animation: "xuanren_animate_" n ".csb".
    static std::string animateFile(int n) { return "xuanren_animate_" + std::to_string(n) + ".csb"; }

protected:
    SelectRoleView() = default;

private:
    void onSelectRen(engine::Node* ren);

    bool noLayout_ = false;  // "xuanren.csb" did not load: any tap goes on to the map
    bool leaving_ = false;
};
