// Steps every running action once a frame. Actions of a node that is not on
// stage, or is paused, stand still. Actions may be added or removed from
// inside a step (a callback that stops its own sequence, a node that removes
// itself); removed slots are cleared then and compacted after the walk.
// Targets step in arrival order: a target whose last action ended is only
// marked, and the marked ones leave in one stable sweep after each step (or
// once they are half the list), so no removal is linear in the target count.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();

    void addAction(Action* action, Node* target);  // retains the action and starts it
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);      // the first with that tag
    void removeAllActionsByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfTargets() const;

    void update(float dt);
    void removeAll();

private:
    struct Element {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained; null marks a slot removed during a walk
        bool dirty = false;            // has null slots to compact
    };
    Element* find(const Node* target) const;
    void clearSlot(Element& e, size_t index);
    // Drops null slots of the elements marked dirty; an element left empty
    // loses its target and waits for the sweep.
    void compact();
    void compactElement(Element& e);
    // Removes the emptied elements, keeping the others in arrival order.
    void sweep();

    std::vector<std::unique_ptr<Element>> elements_;  // arrival order
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Element*> dirty_;
    size_t emptied_ = 0;  // elements without a target still in elements_
    bool updating_ = false;
};

}  // namespace engine
