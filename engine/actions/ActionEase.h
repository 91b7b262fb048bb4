// Easings wrap any interval action and bend its progress. The back easings
// overshoot (back-in dips below 0 first, back-out passes 1 before settling).
#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Curves from progress 0..1 to eased progress: 0 at 0, 1 at 1.
namespace easing {
float quadIn(float t);
float quadOut(float t);
float quadInOut(float t);
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
}  // namespace easing

class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_; }

protected:
    bool initWithAction(ActionInterval* action);
    virtual float ease(float t) const = 0;

    ActionInterval* inner_ = nullptr;  // retained
};

class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;

protected:
    float ease(float t) const override { return easing::backIn(t); }
};

class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;

protected:
    float ease(float t) const override { return easing::backOut(t); }
};

class EaseBackInOut : public ActionEase {
public:
    static EaseBackInOut* create(ActionInterval* action);
    EaseBackInOut* clone() const override;

protected:
    float ease(float t) const override { return easing::backInOut(t); }
};

}  // namespace engine
