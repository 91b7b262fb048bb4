// Names a node of the running scene the way scripts and tests do: "di/agree"
// is the topmost shown node named "agree" that has an ancestor named "di".
// Earlier elements name ancestors in order, though not necessarily adjacent
// ones. An element may be NAME, NAME#TAG (that name and that tag; "#TAG"
// alone takes any name) or =FILE (a sprite or picture button showing that
// picture). A picture name may itself hold "/", so =FILE is always the last
// element: "=ditu/bg.png" is one element.
//
// Design note: "topmost" is the draw order, so the match is the node that
// the player sees on top; hidden subtrees are never entered, because nothing
// inside them is shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {
class Node;
}

class NodePath {
public:
    struct Element {
        std::string name;     // "" with hasTag: any name
        bool hasTag = false;
        int tag = 0;
        std::string picture;  // set for =FILE
        bool matches(const engine::Node* node) const;
    };

    // Text without the leading "@". Null, with the reason in error, for a bad path.
    static std::optional<NodePath> parse(const std::string& text, std::string* error = nullptr);

    // The topmost shown node under root (root included) that the path names; null when none.
    engine::Node* find(engine::Node* root) const;
    const std::string& getText() const { return text_; }
    const std::vector<Element>& getElements() const { return elements_; }

    // Visits root (when shown) and every shown node below it in draw order, the
    // topmost last; hidden subtrees are skipped.
    static void visitInDrawOrder(engine::Node* root, const std::function<void(engine::Node*)>& visit);

    // --- Node facts shared with the scene dump ---------------------------------------
    // The node and every ancestor visible.
    static bool isShown(const engine::Node* node);
    // The picture of a sprite or picture button, as the game names it
    // ("mainbtn_home.png", "loader/logo_bj.png"); "" for other nodes.
    static std::string pictureOf(const engine::Node* node);
    // The node's content box in window points (axis-aligned around a turned node).
    static engine::Rect windowBox(const engine::Node* node);
    // Where a touch on the node goes: the centre of its box, of its shown
    // children's boxes when it has no size of its own, else its anchor point.
    static engine::Vec2 touchPoint(const engine::Node* node);

private:
    bool matchesAt(const engine::Node* node) const;

    std::string text_;
    std::vector<Element> elements_;
};
