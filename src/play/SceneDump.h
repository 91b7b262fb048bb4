// The JSON picture of a moment of play that `dump FILE` writes and tests read:
//   {"time": seconds, "scene": current scene number,
//    "store": {key: value, ...}          every stored key (bools as true/false),
//    "host_calls": ["name", "name:arg"], the host's calls in order,
//    "host_callbacks": ["onSplashClose", ...] the host's callbacks as the game
//                      was handed them, in order; " off the main thread" is
//                      added to one the game was handed on another thread,
//    "tree": {"name", "tag", "class", "visible", "shown", "opacity",
//             "box": [x, y, w, h] in window points, "picture", "children": [...]}}
//
// Design note: "class" is the node's dynamic C++ type, demangled, so a page
// reads as "HomeView" and an engine sprite as "engine::Sprite".
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
}

class SceneDump {
public:
    // The whole document; the tree is the running scene's (null when none).
    static std::string toJson(double time, int scene, const std::vector<std::string>& hostCalls,
                              const engine::Node* root, const std::vector<std::string>& hostCallbacks = {});
    // The dynamic class name of a node, demangled.
    static std::string className(const engine::Node* node);
};
