/*
 * Counts references and destroys the object when the last one goes, telling WeakPtr holders
 * through a WeakBlock made on first use.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() {
    if (weak_) {
        weak_->alive = false;
        // With weak pointers left, the block outlives the object and the last WeakPtr to drop it
        // deletes it.
        if (weak_->weakCount == 0) delete weak_;
    }
}

void Ref::retain() {
    if (refCount_ <= 0) {
        log("Ref::retain: object %p is being destroyed; ignored", static_cast<void*>(this));
        return;
    }
    ++refCount_;
}

void Ref::release() {
    if (refCount_ <= 0) {
        log("Ref::release: object %p has no reference left; ignored", static_cast<void*>(this));
        return;
    }
    // The count is already 0 while the destructors run, so a retain() or release() made from them
    // is ignored.
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    if (refCount_ <= 0) {
        log("Ref::autorelease: object %p is being destroyed; ignored", static_cast<void*>(this));
        return this;
    }
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

detail::WeakBlock* Ref::weakBlock() {
    if (!weak_) weak_ = new detail::WeakBlock();
    return weak_;
}

}  // namespace engine
