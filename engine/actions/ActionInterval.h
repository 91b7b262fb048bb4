// Interval actions: they take a duration and reach their exact end value when
// it has passed. Each create() returns an autoreleased action, or null on bad
// arguments. Start values are taken when the action starts on its node, so
// "to" actions inside a sequence start from where the previous step ended.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class Texture2D;

class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;

protected:
    Vec2 end_;
    Vec2 start_;
    Vec2 delta_;
};

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

private:
    Vec2 delta_;
    Vec2 start_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    float endX_ = 1.f, endY_ = 1.f;
    float startX_ = 1.f, startY_ = 1.f;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;

private:
    float byX_ = 1.f, byY_ = 1.f;
};

// Turns the shorter way; a turn of exactly 180 degrees goes forward (clockwise).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    float end_ = 0.f;
    float start_ = 0.f;
    float delta_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    float delta_ = 0.f;
    float start_ = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    uint8_t end_ = 255;
    uint8_t start_ = 255;
};

class FadeIn : public FadeTo {  // to 255
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

class FadeOut : public FadeTo {  // to 0
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B end_;
    Color3B start_;
};

// Moves by delta while hopping: each of the jumps rises to height and lands.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;

protected:
    Vec2 start_;
    Vec2 delta_;
    float height_ = 0.f;
    int jumps_ = 1;
};

class JumpTo : public JumpBy {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    JumpTo* clone() const override;

private:
    Vec2 end_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float) override {}
    DelayTime* clone() const override;
};

// Shows a list of textures on a sprite, each for the same delay.
class Animate : public ActionInterval {
public:
    static Animate* create(const std::vector<Texture2D*>& frames, float delayPerFrame);
    ~Animate() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    Animate* clone() const override;

private:
    std::vector<Texture2D*> frames_;  // retained
    float delay_ = 0.f;
    int shown_ = -1;
};

// Runs its actions one after another.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Sequence* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<double> starts_;
    size_t cursor_ = 0;          // children before it have finished
    bool headStarted_ = false;   // the child at cursor_ has been started
};

// Runs its actions side by side; it lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    static Spawn* create(FiniteTimeAction* first, A*... rest) {
        return create(std::vector<FiniteTimeAction*>{first, rest...});
    }
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;

private:
    std::vector<FiniteTimeAction*> actions_;  // retained
    std::vector<char> finished_;
};

// Runs an action a number of times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;

private:
    FiniteTimeAction* inner_ = nullptr;  // retained
    unsigned times_ = 1;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Runs an interval action again and again; it is never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;

private:
    ActionInterval* inner_ = nullptr;  // retained
};

}  // namespace engine
