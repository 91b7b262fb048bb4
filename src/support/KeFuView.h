// The support dialog: the publisher's support information (drawn in its
// layout, with the build's SALON_SUPPORT_EMAIL written on its last line when
// it is set) and a two-state toggle bound to the stored permission flag
// "isAuthority", which the consent page also sets.
//
// Design note: the toggle takes effect on touch down and is stored at once;
// only "close" closes the dialog. Every touch is swallowed while it is up.
// The layout's root is turned about its middle, so the pop animation grows
// the dialog from the centre of the screen rather than from a corner.
#pragma once

#include "core/TikoUIView.h"

class KeFuView : public TikoUIView {
public:
    static constexpr const char* kLayout = "kefu/kefu_shu.csb";
    static constexpr float kEmailFontSize = 26.f;  // as the text picture's lines
    static constexpr float kEmailLineY = 50.f;     // the middle of its free fifth line, from its bottom

    static KeFuView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

protected:
    KeFuView() = default;

private:
    engine::Node* child(const char* name) const;  // a child of the layout's root
    void showToggle(bool authority);               // "btn_agree" without permission, "btn_disagree" with it
    void addSupportEmail();                        // the label "email" on "neirong"; none when unset
};
