// The pool of references to drop at the end of the frame. The director drains
// it once per frame; removed nodes land here, so they die after the frame's
// callbacks have all returned.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object);
    // Releases every object once. Objects autoreleased while draining are
    // released in the same drain.
    void drain();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
