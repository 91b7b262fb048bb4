// Level play's result: the target card beside a snapshot of the styled girl,
// the stars she earned stamped one after another with a thud and a sparkle,
// then "again" (the salon once more) and "next" (the show page). It scores
// the look when the stars start and keeps what it earns. Modal: it takes
// every touch.
#pragma once

#include "core/TikoBaseView.h"

class MakeHairPingFenView : public TikoBaseView {
public:
    static constexpr float kStarsAt = 0.5f;     // from opening to the first stamp
    static constexpr float kButtonStep = 0.3f;  // the stars -> "again" -> "next"
    static constexpr float kStampStep = 0.5f;   // between stamps
    static constexpr float kStampLands = 0.3f;  // from a stamp's start to its star
    static constexpr float kStampEnds = 0.15f;  // from the star to the stamp's removal
    // The snapshot: its girl's middle at this point of "save", fitted to this frame.
    static constexpr float kSnapshotX = 78.83f, kSnapshotY = 103.f;
    static constexpr float kFrameW = 157.f, kFrameH = 199.2f;

    static MakeHairPingFenView* create();  // autoreleased; null when building fails

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;  // always claimed
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void addYangShi();                   // the target card and the snapshot
    void addPingFen();                   // scores the look, stores the stars, starts the stamps
    void addXingXing(engine::Node* star);  // stamps one star

    engine::Node* getChildOfUi(const std::string& name) const;  // under "ui"; null when absent

protected:
    MakeHairPingFenView() = default;
};
