// The show page (scene 7): the girl the salon left, on a stage with cheering
// and sparkles. She drags as one whole, and a tap turns her the other way;
// "lihua" sets off a firework and "save" opens the saved-picture pop-up.
//
// Design note: the composer finds the girl's layers on the UI node, and here
// they stand under "girl" so that they move and turn together; each rebuild
// runs with "girl" as the UI node for its duration. The girl is hit on her
// body ("ren"), not on the canvas-wide "girl" node, so the buttons beside her
// stay reachable.
#pragma once

#include "engine/base/Types.h"
#include "stages/salon/SaveFaceView.h"

class ShowView : public SaveFaceView {
public:
    static constexpr float kPromotionDelay = 1.3f;  // the guess-you-like strip comes in
    static constexpr float kSparkleEvery = 3.0f;
    static constexpr int kTapSlop = 10;             // points: a touch that ends closer is a tap
    static constexpr const char* kCheer = "hecai.mp3";

    static ShowView* create();  // autoreleased; an empty page (logged) when its layout is missing

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void changeTouFa();  // every part's length, then every part's colour, from TikoData
    // The firework file for a draw r ("yanhua1.plist" ... "yanhua7.plist") and
    // whether it starts at the top centre (3 and 4) rather than at a random point.
    static int fireworkFor(int r) { return r % 7 + 1; }
    static bool startsAtTopCentre(int firework) { return firework == 3 || firework == 4; }

protected:
    ShowView() = default;

private:
    engine::Node* child(const char* name) const;  // a child of the UI node
    void addSparkle();
    void addFirework();
    template <class Fn>
    void onGirlLayers(Fn fn);  // runs fn with "girl" as the UI node

    engine::Vec2 touchDown_;
    engine::Vec2 lastPoint_;
};
