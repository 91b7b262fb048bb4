// Intrusive reference counting. An object starts with one reference held by
// whoever made it; create() factories hand that one to the autorelease pool.
// WeakPtr is the only other way to point at a Ref: it reads null once the
// object is gone, so a stale pointer can never be followed.
#pragma once

#include <utility>

namespace engine {

namespace detail {
struct WeakBlock {
    int weakCount = 0;
    bool alive = true;
};
}  // namespace detail

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();             // deletes the object when the count reaches zero
    Ref* autorelease();         // released when the pool is next drained
    int getReferenceCount() const { return refCount_; }
    bool isBeingDestroyed() const { return refCount_ <= 0; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    template <class T> friend class WeakPtr;
    detail::WeakBlock* weakBlock();

    int refCount_ = 1;
    detail::WeakBlock* weak_ = nullptr;
};

// A non-owning link that reads null once its object is destroyed.
template <class T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* object) { reset(object); }  // NOLINT: implicit on purpose, like a raw pointer
    WeakPtr(const WeakPtr& o) : object_(o.object_), block_(o.block_) { if (block_) ++block_->weakCount; }
    WeakPtr(WeakPtr&& o) noexcept : object_(o.object_), block_(o.block_) { o.object_ = nullptr; o.block_ = nullptr; }
    WeakPtr& operator=(const WeakPtr& o) {
        if (this != &o) {
            drop();
            object_ = o.object_;
            block_ = o.block_;
            if (block_) ++block_->weakCount;
        }
        return *this;
    }
    WeakPtr& operator=(WeakPtr&& o) noexcept {
        if (this != &o) {
            drop();
            std::swap(object_, o.object_);
            std::swap(block_, o.block_);
        }
        return *this;
    }
    WeakPtr& operator=(T* object) { reset(object); return *this; }
    ~WeakPtr() { drop(); }

    void reset(T* object = nullptr) {
        drop();
        if (object && !object->isBeingDestroyed()) {
            object_ = object;
            block_ = static_cast<Ref*>(object)->weakBlock();
            ++block_->weakCount;
        }
    }
    T* get() const { return (block_ && block_->alive) ? object_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* p) const { return get() == p; }
    bool operator!=(const T* p) const { return get() != p; }

private:
    void drop() {
        if (block_ && --block_->weakCount == 0 && !block_->alive) delete block_;
        block_ = nullptr;
        object_ = nullptr;
    }

    T* object_ = nullptr;
    detail::WeakBlock* block_ = nullptr;
};

}  // namespace engine
