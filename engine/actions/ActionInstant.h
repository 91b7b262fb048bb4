// Instant actions: they do their one thing the moment they are stepped and
// hand the whole dt on.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Types.h"

namespace engine {

class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> func);
    void update(float t) override;
    CallFunc* clone() const override;

private:
    std::function<void()> func_;
};

class Show : public ActionInstant {
public:
    static Show* create();
    void update(float t) override;
    Show* clone() const override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    void update(float t) override;
    Hide* clone() const override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;

private:
    Vec2 position_;
};

// Removes the node from its parent; it dies at the end of the frame.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    void update(float t) override;
    RemoveSelf* clone() const override;

private:
    bool cleanup_ = true;
};

}  // namespace engine
