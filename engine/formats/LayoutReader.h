// Loads layout files: a JSON node tree with an optional timeline, in the
// project's own schema (docs/layout-format.md). Files keep the names the game
// gives them ("kaichang.csb"); only the content is ours.
// Design note: node types other than plain nodes and sprites are made by
// factories registered per type, so the text and particle nodes of other
// engine modules plug in without this reader depending on them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace engine {

class Action;
class LayoutTimeline;
class Node;

// The type-checked members of one node, as a factory receives them.
struct LayoutNodeSpec {
    std::string type;        // "node", "sprite", "text", "particle", or a registered type
    std::string picture;     // sprites
    std::string file;        // particles: the property-list file
    std::string text;        // text nodes
    std::string font;        // text nodes; "" = the default font
    float fontSize = 20.f;   // text nodes
    Size size;               // "size" as written (0 x 0 when absent)
    std::string layoutFile;  // the file being loaded, for log lines
};

// Returns an autoreleased node, or null (then the reader logs and fails the layout).
using LayoutNodeFactory = std::function<Node*(const LayoutNodeSpec&)>;

class LayoutReader {
public:
    static constexpr int kMaxTreeDepth = 32;   // nesting of "children" inside one file
    static constexpr int kMaxFileNesting = 8;  // layouts inside layouts
    static constexpr int kMaxNodes = 20000;    // per load, nested files included

    // --- Loading ---------------------------------------------------------
    // The root node (autoreleased, anchor at its lower-left corner). Never
    // null: a missing or broken file logs the file and what is wrong, and
    // gives an empty node.
    static Node* createNode(const std::string& file);
    // Also hands back the file's timeline (autoreleased; null when the file
    // has none or failed). Its tracks drive the nodes of this tree only.
    static Node* createNode(const std::string& file, LayoutTimeline** timeline);
    // The same from a document in memory; name only appears in log lines.
    static Node* createNodeFromString(const std::string& json, const std::string& name,
                                      LayoutTimeline** timeline = nullptr);
    // false for the empty node that a missing or broken file gives (and for
    // null): a view that cannot work without its layout asks this first.
    static bool isLoaded(const Node* root);

    // --- Listing ---------------------------------------------------------
    // Every picture the file will load, without building anything: sprite
    // pictures, picture keys, the files of nested layouts and the textures of
    // particle files (as ParticleSystem finds them). Each name once, in file
    // order, as the texture cache is to be asked for it. A missing or broken
    // file lists what could be read; registered node types are not looked into.
    static std::vector<std::string> listPictures(const std::string& file);

    // The action that plays a timeline from frame 0: the timeline itself when
    // played once, wrapped in a RepeatForever when looping. Null for null.
    static Action* createTimelineAction(LayoutTimeline* timeline, bool loop);

    // --- Node factories ----------------------------------------------------
    // Registers the maker of a node type; an empty function restores the
    // built-in one (text: an engine Label; particle: an engine ParticleSystem).
    static void setNodeFactory(const std::string& type, LayoutNodeFactory factory);
    static void resetNodeFactories();
};

}  // namespace engine
