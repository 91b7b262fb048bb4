// One finger (or the mouse). Locations are in window points: origin at the
// bottom-left, y up, which is also the running scene's space.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);  // autoreleased

    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

}  // namespace engine
