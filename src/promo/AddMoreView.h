// The three app bubbles that pop out of the home page's more-games button:
// one random new app and two random hot apps, each with its name, wobbling
// in turn once all three are there. Tapping a bubble opens its app.
//
// Design note: the bubbles are hit as circles (150 points across, in the
// bubbles' own space), and only once the entrance animation has started.
#pragma once

#include <vector>

#include "core/TikoBaseView.h"

namespace engine {
class LayoutTimeline;
}

class AddMoreView : public TikoBaseView {
public:
    static constexpr int kWaitTag = 1203;
    static constexpr int kSlots = 3;
    static constexpr float kHitDiameter = 150.f;
    static constexpr int kPlateTagOffset = 10;  // the plate under the name of the bubble tagged k is tagged 10 + k

    static AddMoreView* create();

    void onRun() override;
    void getHttp();
    void addIcon();
    int getSuiJiShu();
    void play_anim();  // shows the view and plays its entrance once from frame 0
    // Visible, not transparent, shown on screen, and point (window) strictly
    // closer than diameter / 2 to the node's position.
    bool getIsClickNodeCircle(engine::Node* node, const engine::Vec2& point, float diameter);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    bool isActive() const { return active_; }

protected:
    AddMoreView() = default;
    ~AddMoreView() override;

private:
    engine::Node* slots() const;      // "root"
    engine::Node* nameRoot() const;   // "name_root"
    // Fills slot with the app at index of the hot or new list; the first try goes on to the next slot.
    void fillIcon(engine::Node* slot, bool hot, int index, bool first);
    void fillPool();
    void maybeWobble();  // starts the wobble once every bubble is filled or left out
    void startWobble();

    bool active_ = false;
    bool wobbling_ = false;
    int waiting_ = 0;  // bubbles tried whose picture has not arrived yet
    int filled_ = 0;
    int lastIndex_ = -1;
    std::vector<int> pool_;
    std::vector<int> used_;
    engine::LayoutTimeline* timeline_ = nullptr;  // retained
};
