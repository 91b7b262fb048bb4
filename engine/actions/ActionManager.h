// Steps every running action once a frame. Actions of a node that is not on
// stage, or is paused, stand still. Actions may be added or removed from
// inside a step (a callback that stops its own sequence, a node that removes
// itself); removed slots are cleared then and compacted after the walk.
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
        size_t index = 0;              // position in elements_
        bool dirty = false;            // has null slots to compact
    };
    Element* find(const Node* target) const;
    void clearSlot(Element& e, size_t index);
    // Drops null slots of the elements marked dirty and removes empty ones.
    void compact();
    void compactElement(Element& e);

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<const Node*, Element*> byTarget_;
    std::vector<Element*> dirty_;
    bool updating_ = false;
};

}  // namespace engine
