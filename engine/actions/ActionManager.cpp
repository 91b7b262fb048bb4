/*
 * Keeps a list of retained actions per target node and steps them in update(). elements_ owns the
 * per-target records in arrival order, and byTarget_ finds them by node. Removal goes through
 * clearSlot(), which only nulls a slot and lists the record in dirty_; compact() later closes the
 * gaps and sweep() destroys records left without a target. Both return at once while updating_ is
 * set, so indexes and references held by the walk stay valid when a callback adds or removes
 * actions.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAll(); }

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = byTarget_.find(target);
    return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    if (action->getTarget()) {
        log("ActionManager: action %p already runs on a node; ignored", static_cast<void*>(action));
        return;
    }
    Element* e = find(target);
    if (!e) {
        // The record lives on the heap, so the pointers in byTarget_ and dirty_ survive when
        // elements_ grows and moves its unique_ptrs.
        elements_.push_back(std::make_unique<Element>());
        e = elements_.back().get();
        e->target = target;
        byTarget_[target] = e;
    }
    // Retained and listed before it starts, so code run by startWithTarget() can already find the
    // action here.
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::clearSlot(Element& e, size_t index) {
    Action* action = e.actions[index];
    if (!action) return;
    // The slot is emptied before stop() and release(), so a lookup or removal made from inside
    // them skips this action and cannot release it twice.
    e.actions[index] = nullptr;
    action->stop();
    action->release();
    if (!e.dirty) {
        e.dirty = true;
        dirty_.push_back(&e);
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getOriginalTarget()) return;
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it != e->actions.end()) clearSlot(*e, static_cast<size_t>(it - e->actions.begin()));
    compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) clearSlot(*e, i);
    compact();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->getTag() == tag) {
            clearSlot(*e, i);
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsByTag(int tag, const Node* target) {
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i)
        if (e->actions[i] && e->actions[i]->getTag() == tag) clearSlot(*e, i);
    compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const Element* e = find(target))
        for (Action* a : e->actions)
            if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Element* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a; }));
}

size_t ActionManager::getNumberOfTargets() const { return byTarget_.size(); }

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets and actions added during the walk start stepping next frame.
    const size_t elementCount = elements_.size();
    for (size_t i = 0; i < elementCount; ++i) {
        Element& e = *elements_[i];
        if (!e.target || !e.target->isRunning() || e.target->isPaused()) continue;
        const size_t actionCount = e.actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            Action* action = e.actions[j];
            if (!action) continue;
            // step() may run a callback that removes this very action; the extra reference keeps
            // it alive for isDone() and the release below.
            action->retain();
            action->step(dt);
            if (e.actions[j] == action && action->isDone()) clearSlot(e, j);
            action->release();
            if (!e.target) break;
        }
    }
    updating_ = false;
    compact();
    sweep();
}

void ActionManager::compact() {
    if (updating_) return;  // the step compacts after its walk
    std::vector<Element*> dirty;
    dirty.swap(dirty_);
    for (Element* e : dirty) compactElement(*e);
    // Outside a step, sweep once the emptied elements are half the list, so
    // removing targets one by one stays cheap.
    if (emptied_ * 2 > elements_.size()) sweep();
}

void ActionManager::compactElement(Element& e) {
    e.dirty = false;
    e.actions.erase(std::remove(e.actions.begin(), e.actions.end(), nullptr), e.actions.end());
    // A target that gained a new action since its slots were cleared keeps its record and its
    // place in the order.
    if (!e.actions.empty() || !e.target) return;
    byTarget_.erase(e.target);
    e.target = nullptr;  // walks skip it until the sweep destroys it
    ++emptied_;
}

void ActionManager::sweep() {
    if (updating_ || emptied_ == 0) return;
    elements_.erase(std::remove_if(elements_.begin(), elements_.end(), [](const auto& e) { return !e->target; }),
                    elements_.end());
    emptied_ = 0;
}

// Called inside a step this only nulls slots, since compact() and sweep() both return early;
// update() then finishes the job.
void ActionManager::removeAll() {
    for (auto& e : elements_)
        for (size_t i = 0; i < e->actions.size(); ++i) clearSlot(*e, i);
    compact();
    sweep();
}

}  // namespace engine
