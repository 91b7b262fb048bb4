// Actions are small objects stepped by the action manager. step(dt) consumes
// time and reports what it did not use, so a sequence hands the remainder to
// its next action within the same frame. Interval actions are also driven by
// update(t), t being progress from 0 to 1 (easings may pass values outside),
// and always land on their exact end value at t = 1.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // Binds the action to its node and takes the start values.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the time it did not need (0 unless it ended).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Detaches the action from its node; the node keeps its current values.
    virtual void stop();
    // A fresh copy that has not run yet.
    virtual Action* clone() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    // For create(): hands the new action to the autorelease pool.
    template <class T>
    static T* autoreleased(T* action) {
        action->autorelease();
        return action;
    }

    Node* target_ = nullptr;  // valid while the action manager runs this action
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known duration (instants have 0).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Sets the state at progress t; 1 is the exact end.
    virtual void update(float t) = 0;
    FiniteTimeAction* clone() const override = 0;

protected:
    float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    double getElapsed() const { return elapsed_; }
    ActionInterval* clone() const override = 0;

protected:
    bool initWithDuration(float d);

    double elapsed_ = 0.0;
    bool done_ = false;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    ActionInstant* clone() const override = 0;

protected:
    bool done_ = false;
};

// Times within this of a boundary count as having reached it, so that frames
// of 1/60 s land where a test expects them.
inline constexpr double kTimeEpsilon = 1e-5;

}  // namespace engine
