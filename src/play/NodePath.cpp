// Node paths; see NodePath.h.
#include "play/NodePath.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>  // strtol for the tag
#include <functional>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/ui/MenuItem.h"

using namespace engine;

namespace {

// Finds nodes by a written path and tells where to touch them. Parsing splits the text into
// elements; a search walks the shown tree in draw order and tests each node against the last
// element, then its ancestors against the earlier ones. The match drawn on top wins. Separate
// helpers give the picture a node shows, its box in the window and a point to tap.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The full path (or key) of the picture a node shows, "" when it shows none.
std::string picturePath(const Node* node) {
    // Asked before the more general kinds: an image item with a named file answers with that name,
    // and one without falls through to the checks below.
    if (const auto* image = dynamic_cast<const MenuItemImage*>(node)) {
        if (!image->getNormalFile().empty()) return image->getNormalFile();
    }
    if (const auto* item = dynamic_cast<const MenuItemSprite*>(node)) {
        const Sprite* normal = item->getNormalImage();
        return normal && normal->getTexture() ? normal->getTexture()->getPath() : std::string();
    }
    if (const auto* sprite = dynamic_cast<const Sprite*>(node))
        return sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
    return std::string();
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    // Keeps a single slash between the parts: "ui" and "ui/" both give "ui/a.png" for "a.png".
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Reads "=file", "name", "name#3" or "#3". The text is split at the first '#', so "a#b#2" fails
// because "b#2" is not a number. A sign is accepted: "a#-1" has the tag -1.
bool parseElement(const std::string& text, NodePath::Element& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (text.empty()) return fail("empty path element");
    if (text[0] == '=') {
        out.picture = text.substr(1);
        if (out.picture.empty()) return fail("'=' needs a picture file");
        return true;
    }
    const size_t hash = text.find('#');
    if (hash == std::string::npos) {
        out.name = text;
        return true;
    }
    out.name = text.substr(0, hash);
    const std::string tag = text.substr(hash + 1);
    if (tag.empty()) return fail("'" + text + "': '#' needs a tag number");
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good tag.
    errno = 0;
    const long value = std::strtol(tag.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return fail("'" + text + "': the tag is not a whole number");
    out.hasTag = true;
    out.tag = int(value);
    return true;
}

}  // namespace

bool NodePath::Element::matches(const Node* node) const {
    if (!node) return false;
    if (!picture.empty()) {
        const std::string path = picturePath(node);
        // The slash makes the match start at a whole name: "btn.png" fits "ui/btn.png" but not
        // "ui/bigbtn.png".
        return !path.empty() && (path == picture || endsWith(path, "/" + picture));
    }
    if (hasTag && node->getTag() != tag) return false;
    // With no name the tag alone decides, and it has already matched; an element with neither
    // matches nothing.
    return name.empty() ? hasTag : node->getName() == name;
}

std::optional<NodePath> NodePath::parse(const std::string& text, std::string* error) {
    NodePath path;
    path.text_ = text;
    if (text.empty()) {
        if (error) *error = "empty node path";
        return std::nullopt;
    }
    size_t start = 0;
    // Runs once more when start equals the size, so the trailing slash in "di/" yields an empty
    // element and an error rather than passing as "di".
    while (start <= text.size()) {
        Element e;
        // Picture files may contain slashes, so "di/=ui/btn.png" gives two elements, "di" and the
        // picture "ui/btn.png".
        if (start < text.size() && text[start] == '=') {  // a picture takes the rest
            if (!parseElement(text.substr(start), e, error)) return std::nullopt;
            path.elements_.push_back(e);
            break;
        }
        const size_t slash = text.find('/', start);
        const std::string part = text.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!parseElement(part, e, error)) return std::nullopt;
        path.elements_.push_back(e);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return path;
}

// Ancestors may be skipped: "di/agree" also matches an "agree" inside a panel inside "di". Taking
// the nearest fitting ancestor each time leaves the most ancestors for the remaining elements, so
// no backtracking is needed.
bool NodePath::matchesAt(const Node* node) const {
    if (elements_.empty() || !elements_.back().matches(node)) return false;
    // The earlier elements, last first, each on a further ancestor.
    const Node* at = node->getParent();
    for (size_t i = elements_.size() - 1; i-- > 0;) {
        while (at && !elements_[i].matches(at)) at = at->getParent();
        if (!at) return false;
        // Moves past the ancestor just used, so "a/a/b" needs two different nodes named "a".
        at = at->getParent();
    }
    return true;
}

void NodePath::visitInDrawOrder(Node* root, const std::function<void(Node*)>& visit) {
    // Children below z 0, the node, then the others: what is visited last is drawn on top.
    std::function<void(Node*)> walk = [&](Node* node) {
        // A hidden node ends the walk here, which leaves out its whole subtree.
        if (!node->isVisible()) return;
        const auto& children = node->getChildren();
        size_t i = 0;
        // Relies on the children being ordered by z: the loop stops at the first one that is not
        // negative.
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) walk(children[i]);
        visit(node);
        for (; i < children.size(); ++i) walk(children[i]);
    };
    // The walk checks visibility downwards only, so hidden ancestors of the root are ruled out
    // here.
    if (root && isShown(root)) walk(root);
}

Node* NodePath::find(Node* root) const {
    Node* found = nullptr;
    visitInDrawOrder(root, [&](Node* node) {
        if (matchesAt(node)) found = node;  // the last match is on top
    });
    return found;
}

bool NodePath::isShown(const Node* node) {
    return node && node->isVisibleInTree();
}

// With the root "/r" and the search path "ui", "/r/ui/btn.png" could read "ui/btn.png" or
// "btn.png"; the shorter wins. A picture outside these folders keeps its full path.
std::string NodePath::pictureOf(const Node* node) {
    const std::string path = picturePath(node);
    if (path.empty()) return path;
    // Strip the longest asset folder it lies in, so the name reads as the game wrote it.
    const FileUtils& files = FileUtils::getInstance();
    std::vector<std::string> dirs;
    for (const std::string& p : files.getSearchPaths())
        dirs.push_back(!p.empty() && p[0] == '/' ? p : joinPath(files.getResourceRoot(), p));
    if (!files.getResourceRoot().empty()) dirs.push_back(files.getResourceRoot());
    std::string best = path;
    for (std::string dir : dirs) {
        if (dir.empty()) continue;
        // The closing slash keeps the folder "/r/ui" from matching "/r/ui2/a.png".
        if (dir.back() != '/') dir += '/';
        if (path.compare(0, dir.size(), dir) == 0 && path.size() - dir.size() < best.size())
            best = path.substr(dir.size());
    }
    return best;
}

Rect NodePath::windowBox(const Node* node) {
    if (!node) return Rect();
    const Size size = node->getContentSize();
    return node->getNodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height));
}

// Tries the node's own box, then the box around its visible descendants, then its anchor point.
// Descendant boxes from (0,0) to (10,10) and from (20,0) to (40,30) give (20,15).
Vec2 NodePath::touchPoint(const Node* node) {
    if (!node) return Vec2();
    const Rect own = windowBox(node);
    if (own.size.width > 0.f && own.size.height > 0.f) return Vec2(own.getMidX(), own.getMidY());
    // A holder without size: the middle of what it shows.
    bool any = false;
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::function<void(const Node*)> gather = [&](const Node* n) {
        for (const Node* child : n->getChildren()) {
            if (!child->isVisible()) continue;
            const Rect r = windowBox(child);
            if (r.size.width > 0.f && r.size.height > 0.f) {
                // The first box sets the bounds; starting from the zeros would stretch them to the
                // window's origin.
                if (!any) {
                    minX = r.getMinX(), minY = r.getMinY(), maxX = r.getMaxX(), maxY = r.getMaxY();
                    any = true;
                } else {
                    minX = std::min(minX, r.getMinX()), minY = std::min(minY, r.getMinY());
                    maxX = std::max(maxX, r.getMaxX()), maxY = std::max(maxY, r.getMaxY());
                }
            }
            // Goes on below children without size too, since they may hold the pictures.
            gather(child);
        }
    };
    gather(node);
    if (any) return Vec2((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
    return node->convertToWorldSpace(node->getAnchorPointInPoints());
}
