// A full-window node whose lower-left corner sits at its position.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();  // autoreleased, window-sized

protected:
    bool init() override;
};

// The root of what is on stage; the director runs one at a time.
class Scene : public Node {
public:
    static Scene* create();  // autoreleased, window-sized

protected:
    bool init() override;
};

}  // namespace engine
