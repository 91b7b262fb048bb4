// The one instance of a global layer: made on first use and kept by one
// reference for the rest of the process (test builds can drop it).
//
// Design note: the layer's own getInstance() hands in how to make it, since
// only the layer may call its constructor; what must run once the instance is
// held (and may reach getInstance() again) is handed in as ready.
#pragma once

template <class T>
class LayerInstance {
public:
    // make() returns a new autoreleased layer, or null (then the next call tries again).
    template <class Make>
    T* get(Make make) {
        return get(make, [](T*) {});
    }
    template <class Make, class Ready>
    T* get(Make make, Ready ready) {
        if (!layer_) {
            layer_ = make();
            if (!layer_) return nullptr;
            layer_->retain();
            ready(layer_);
        }
        return layer_;
    }
    // Takes the layer out of its scene and drops the reference; the next get() makes a new one.
    void drop() {
        if (!layer_) return;
        layer_->removeFromParentAndCleanup(true);
        layer_->release();
        layer_ = nullptr;
    }

private:
    T* layer_ = nullptr;
};
