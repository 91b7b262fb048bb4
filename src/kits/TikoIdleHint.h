// The idle hint of a stage page, for a child who does not yet know what to
// do: after 10 s without a touch anywhere (counted from the last finger
// lifting), a pointing hand shows, once per
// page, how to pull a tool up out of the box: it rests on a tool the page
// picks (one not used yet) and slides up twice. Any touch hides it at once.
//
// Design note: it hears every touch through a fixed-priority listener ahead
// of all others that never claims one, so no page, pop-up or drag loses a
// touch to it. The hand lives in the effect layer, in window points, and
// goes with the next page change as every effect does.
#pragma once

#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
class EventListenerTouchOneByOne;
}

class TikoIdleHint : public engine::Node {
public:
    static constexpr float kIdleSeconds = 10.f;
    static constexpr float kStrokeTime = 0.9f;   // one pull upwards (shown twice)
    static constexpr float kStrokeRise = 160.f;  // design points, scaled with the window's fit
    static constexpr int kListenerPriority = -1000;
    static constexpr const char* kHandName = "idle_hand";
    static constexpr const char* kHandPicture = "common/shou.png";

    // A hint for the page it is added to; pick names the tool to show it on
    // (null: nothing to show, asked again at the next idle spell). Autoreleased.
    static TikoIdleHint* create(std::function<engine::Node*()> pick);

    bool hasShown() const { return shown_; }
    engine::Node* getHand() const { return hand_.get(); }  // null unless the hand is up

protected:
    TikoIdleHint() = default;
    ~TikoIdleHint() override;
    void onEnter() override;
    void onExit() override;

private:
    void tick(float dt);
    void show(engine::Node* tool);
    void hide();
    void stopListening();

    std::function<engine::Node*()> pick_;
    float idle_ = 0.f;
    bool shown_ = false;
    engine::WeakPtr<engine::Node> hand_;
    engine::WeakPtr<engine::EventListenerTouchOneByOne> listener_;  // the dispatcher owns it
};
