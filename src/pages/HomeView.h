// The home page (scene 2): the salon backdrop, the breathing girl, the
// swaying title and the start button, which pops in and then bobs until the
// player taps it; the tap bursts it into stars and opens the role choice.
// Around them sit the support, promotion, policy and rating buttons, the
// age-rating and anti-addiction badges and the filing-number line (the
// build's SALON_FILING_NUMBER; none when it is not set).
//
// Design note: "start" in the layout is only the touch area (kept at
// opacity 1, so it is still hit); what the player sees is the skeletal
// animation placed on it. The start can be pressed once: the page is
// closing from the tap until the scene change 1 s later. Without its layout
// the page has no start button, and a tap anywhere starts instead.
#pragma once

#include <string>

#include "core/TikoBaseView.h"

class HomeView : public TikoBaseView {
public:
    static constexpr float kFirstAnimate = 1.25f;  // the pop-in before the idle loop
    static constexpr float kStartDelay = 1.f;      // tap to scene change
    static constexpr int kCornerZ = 2;             // the buttons around the page

    static HomeView* create();  // autoreleased; built by onRun

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void addStartAnimate();  // the pop-in, then the endless idle "start_animate"
    void onStart();          // burst, sound, stars, then the role choice

protected:
    HomeView() = default;

private:
    engine::Node* uiChild(const std::string& name) const;  // a child of the UI node, or null
    void addCornerViews(float topInset);
    void addBadges(float topInset);

    bool noLayout_ = false;  // "kaichang.csb" did not load: a tap anywhere starts
};
