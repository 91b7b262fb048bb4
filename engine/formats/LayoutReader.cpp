/*
 * Builds node trees from JSON layouts and lists the pictures that such layouts name. loadFile
 * finds and reads a file and hands its text to a Builder, which walks the nodes recursively; a
 * "layout" node leads back to loadFile with the same LoadState, so the limits hold for the whole
 * load. Key tracks are collected during the walk and become a LayoutTimeline only once the
 * document has passed. A file that fails yields an empty marker node, so a page survives a broken
 * nested layout. PictureLister follows the same files without making nodes.
 */
#include "engine/formats/LayoutReader.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/formats/JsonChecker.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/formats/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {
namespace {

using Value = rapidjson::Value;

// The coordinate, scale and frame limits clamp a value and let the load go on. The key, text and
// byte limits make the file fail instead.
constexpr float kMaxCoord = 1e6f;
constexpr float kMaxScale = 1e4f;
constexpr int kMaxFrame = 1000000;
constexpr size_t kMaxKeysPerTrack = 10000;
constexpr size_t kMaxTextBytes = 4096;
constexpr size_t kMaxBytesPerLoad = 64u << 20;  // all files of one load together

// --- Node factories ----------------------------------------------------------

Node* makeTextNode(const LayoutNodeSpec& spec) { return Label::create(spec.text, spec.fontSize, spec.font); }
// A missing or broken particle file logs and gives a system that never draws.
Node* makeParticleNode(const LayoutNodeSpec& spec) { return ParticleSystem::create(spec.file); }

std::unordered_map<std::string, LayoutNodeFactory>& registry() {
    static auto* map = new std::unordered_map<std::string, LayoutNodeFactory>();  // lives for the process
    return *map;
}

LayoutNodeFactory builtinFactory(const std::string& type) {
    if (type == "text") return makeTextNode;
    if (type == "particle") return makeParticleNode;
    return nullptr;
}

// A registered factory is looked up first, so "text" and "particle" can be replaced, and erasing
// the entry brings the built-in one back. An empty result means an unknown type, which makeNode
// reports.
LayoutNodeFactory factoryFor(const std::string& type) {
    auto it = registry().find(type);
    if (it != registry().end()) return it->second;
    return builtinFactory(type);
}

// --- Loading -----------------------------------------------------------------

struct LoadState {
    // Counts across all files of one load and is not lowered when a nested file fails and its tree
    // is dropped.
    int nodes = 0;
    // A file included twice is read twice and counts twice.
    size_t bytes = 0;
    std::vector<std::string> files;  // full paths being loaded, outermost first
};

// The empty node standing in for a layout that failed: a plain node, told
// apart only by its class.
class NotLoadedNode : public Node {
public:
    static NotLoadedNode* create() { return finishCreate(new NotLoadedNode()); }
};

Node* emptyNode() { return NotLoadedNode::create(); }

// Declared ahead because the two call each other: Builder::makeNode loads nested files through it,
// and it starts a new Builder for each file it reads.
Node* loadFile(const std::string& file, LoadState& state, LayoutTimeline** timeline);

// Serves one document: tracks, last frame and error gather in members that are not reset. A nested
// file gets its own Builder, so its error does not mark the outer file as failed.
class Builder {
public:
    Builder(std::string name, LoadState& state) : name_(std::move(name)), state_(state) {}

    // The root, or null with error() set.
    Node* build(const char* text, size_t length, LayoutTimeline** timeline) {
        // The whole walk passes references into this document, so it has to stay in place until
        // the tree and tracks are finished.
        rapidjson::Document doc;
        if (!ck_.parse(text, length, doc)) return nullptr;
        if (!doc.IsObject()) {
            ck_.fail("the document is not an object");
            return nullptr;
        }
        int version = 0;
        // The message below is kept only when the member is absent; for a wrong type getInt has
        // already stored its own, and the first failure wins. Clamping turns -5 into 0, which the
        // next test refuses as unsupported.
        if (!ck_.getInt(doc, "version", version, 0, 1000000)) {
            ck_.fail("missing \"version\"");
            return nullptr;
        }
        if (version != 1) {
            ck_.fail("unsupported version " + std::to_string(version));
            return nullptr;
        }
        Node* root = buildNode(doc, 0, true);
        if (!root) return nullptr;
        // Comes after buildNode and so overrides an "anchor" that the file gives its root. Where
        // the file is nested, the outer "layout" node may still set another anchor afterwards.
        root->setAnchorPoint(Vec2(0.f, 0.f));  // pages place layouts by their lower-left corner

        float fps = LayoutTimeline::kDefaultFrameRate;
        // Stands for "not given": a duration read from the file is clamped to 0 or more, so it
        // can't be mistaken for this.
        int duration = -1;
        if (const Value* tl = ck_.getObject(doc, "timeline")) {
            ck_.push("timeline");
            // The range is wide on purpose, so that a bad rate reaches the next test instead of
            // being clamped into a legal one: 500 stays 500 and -5 becomes 0, and both fail.
            ck_.getFloat(*tl, "fps", fps, 0.f, 1e9f);
            if (!(fps > 0.f && fps <= 240.f) && ck_.ok()) ck_.fail("timeline/fps must be in (0, 240]");
            ck_.getInt(*tl, "duration", duration, 0, kMaxFrame);
            ck_.pop();
            // Set even for an empty "timeline" object, so such a file still gets a timeline
            // without any tracks.
            hasTimeline_ = true;
        }
        if (!ck_.ok()) return nullptr;
        if ((hasTimeline_ || !tracks_.empty()) && timeline) {
            // With no duration given, the last key of any track decides: tracks ending at frames
            // 30 and 45 give 45, while "duration": 60 gives 60. A caller that passed no timeline
            // pointer gets the tree alone and the tracks are dropped.
            LayoutTimeline* t = LayoutTimeline::create(fps, duration >= 0 ? duration : maxFrame_);
            if (t)
                for (PendingTrack& p : tracks_) t->addTrack(p.node, p.property, std::move(p.keys));
            *timeline = t;
        }
        return root;
    }

    const std::string& error() const { return ck_.error(); }

private:
    // Tracks wait here because the frame rate and the length, which may depend on the last key of
    // the whole tree, are known only after every node is read.
    struct PendingTrack {
        Node* node;  // owned by the tree being built
        LayoutProperty property;
        std::vector<LayoutKey> keys;
    };

    // Makes the node, applies its settings, reads its keys and then descends into its children. A
    // null return means ck_ holds the error, and each level passes the null up, so one bad node
    // ends this file's build.
    Node* buildNode(const Value& v, int depth, bool isRoot) {
        if (!v.IsObject()) {
            ck_.fail(ck_.path() + ": a node must be an object");
            return nullptr;
        }
        // The root is at depth 0. Each nested file starts from 0 again, so recursion is bounded by
        // this limit together with the one on file nesting.
        if (depth > LayoutReader::kMaxTreeDepth) {
            ck_.fail(ck_.path() + ": nodes nested deeper than " + std::to_string(LayoutReader::kMaxTreeDepth));
            return nullptr;
        }
        // Because the count spans the load, a nested file that passes the limit also makes the
        // next node of the outer file fail.
        if (++state_.nodes > LayoutReader::kMaxNodes) {
            ck_.fail("more than " + std::to_string(LayoutReader::kMaxNodes) + " nodes");
            return nullptr;
        }
        LayoutNodeSpec spec;
        spec.type = "node";
        spec.layoutFile = name_;
        // The results are ignored here: an absent member leaves the default in spec, and a wrong
        // type is caught by the single ok() test further down, before a node is made.
        ck_.getString(v, "type", spec.type);
        ck_.getString(v, "picture", spec.picture);
        ck_.getString(v, "file", spec.file);
        ck_.getString(v, "text", spec.text);
        ck_.getString(v, "font", spec.font);
        ck_.getFloat(v, "fontSize", spec.fontSize, 1.f, 256.f);
        if (spec.text.size() > kMaxTextBytes) ck_.fail(ck_.path("text") + ": longer than 4096 bytes");
        Vec2 size;
        if (ck_.getVec2(v, "size", size, 0.f, kMaxCoord)) spec.size = Size(size.x, size.y);
        if (!ck_.ok()) return nullptr;
        if (isRoot && spec.type != "node") {
            ck_.fail("the root must be of type \"node\", not \"" + spec.type + "\"");
            return nullptr;
        }

        Node* node = makeNode(spec);
        if (!node) return nullptr;
        // Has to follow makeNode directly, since for a "layout" node it uses the timeline that
        // makeNode has just left in nestedTimeline_, and a child could replace it.
        if (!applyCommon(node, v, spec)) return nullptr;
        if (const Value* keys = ck_.getObject(v, "keys")) readKeys(node, *keys, spec.type == "sprite");
        if (!ck_.ok()) return nullptr;

        if (const Value* children = ck_.getArray(v, "children")) {
            for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
                ck_.push("children[" + std::to_string(i) + "]");
                const Value& c = (*children)[i];
                Node* child = buildNode(c, depth + 1, false);
                // Leaves without pop(): the message already contains its path, and the build of
                // this file is over.
                if (!child) return nullptr;
                int z = 0;
                // The parent reads the child's "z" because addChild needs it. buildNode has
                // already made sure that c is an object.
                ck_.getInt(c, "z", z, -1000000, 1000000);
                node->addChild(child, z);
                ck_.pop();
            }
        }
        // Catches what no later call would see: a wrong "z" on the last child, or a "children"
        // member that is not an array.
        return ck_.ok() ? node : nullptr;
    }

    Node* makeNode(const LayoutNodeSpec& spec) {
        if (spec.type == "node") return Node::create();
        if (spec.type == "sprite") return spec.picture.empty() ? Sprite::create() : Sprite::create(spec.picture);
        if (spec.type == "layout") {
            if (spec.file.empty()) {
                ck_.fail(ck_.path() + ": a \"layout\" node needs \"file\"");
                return nullptr;
            }
            nestedTimeline_ = nullptr;
            // A nested file that fails comes back as an empty node, not null, so the outer tree is
            // still built. Its reason has been logged under its own name.
            return loadFile(spec.file, state_, &nestedTimeline_);
        }
        LayoutNodeFactory factory = factoryFor(spec.type);
        if (!factory) {
            ck_.fail(ck_.path() + ": unknown node type \"" + spec.type + "\"");
            return nullptr;
        }
        Node* n = factory(spec);
        if (!n) ck_.fail(ck_.path() + ": the \"" + spec.type + "\" factory made no node");
        return n;
    }

    bool readColor(const Value& v, Color3B& out, const char* what) {
        if (v.IsArray() && v.Size() == 3 && v[0].IsNumber() && v[1].IsNumber() && v[2].IsNumber()) {
            out = Color3B(toByte(v[0].GetDouble()), toByte(v[1].GetDouble()), toByte(v[2].GetDouble()));
            return true;
        }
        if (v.IsString() && v.GetStringLength() == 7 && v.GetString()[0] == '#') {
            // Gathers six hex digits, four bits each: "#ff8000" gives 0xff8000, which splits into
            // 255, 128 and 0. A character that is no hex digit leaves the loop for the failure
            // below, with out unchanged.
            unsigned rgb = 0;
            for (int i = 1; i < 7; ++i) {
                const char c = v.GetString()[i];
                int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                     : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0) break;
                rgb = rgb * 16 + static_cast<unsigned>(d);
                if (i == 6) {
                    out = Color3B(uint8_t(rgb >> 16), uint8_t((rgb >> 8) & 0xff), uint8_t(rgb & 0xff));
                    return true;
                }
            }
        }
        ck_.fail(ck_.path(what) + ": expected [r, g, b] or \"#rrggbb\"");
        return false;
    }

    static uint8_t toByte(double v) { return roundToByte(JsonChecker::clampf(v, 0.f, 255.f)); }

    // A single number scales both axes, so 2 gives (2, 2), while [2, 0.5] sets them apart.
    // Negative factors are kept.
    bool readScale(const Value& v, Vec2& out, const char* what) {
        if (v.IsNumber()) {
            const float s = JsonChecker::clampf(v.GetDouble(), -kMaxScale, kMaxScale);
            out = Vec2(s, s);
            return true;
        }
        return ck_.asVec2(v, out, -kMaxScale, kMaxScale, what);
    }

    // Sets only what the file names, so absent members keep what the node was created with. On a
    // "layout" node these settings land on the nested file's root after its own, and so override
    // them.
    bool applyCommon(Node* node, const Value& v, const LayoutNodeSpec& spec) {
        std::string name;
        if (ck_.getString(v, "name", name)) node->setName(name);
        int tag = Node::INVALID_TAG;
        if (ck_.getInt(v, "tag", tag, INT32_MIN, INT32_MAX)) node->setTag(tag);
        Vec2 p;
        if (ck_.getVec2(v, "position", p, -kMaxCoord, kMaxCoord)) node->setPosition(p);
        if (ck_.getVec2(v, "anchor", p, -1000.f, 1000.f)) node->setAnchorPoint(p);
        // One positive side is enough: [200, 0] sets a size of 200 by 0. For sprites and texts
        // "size" is not applied here and only travels in the spec.
        if (spec.type != "sprite" && spec.type != "text" && (spec.size.width > 0.f || spec.size.height > 0.f))
            node->setContentSize(spec.size);
        auto it = v.FindMember("scale");
        if (it != v.MemberEnd() && readScale(it->value, p, "scale")) node->setScale(p.x, p.y);
        float rotation = 0.f;
        if (ck_.getFloat(v, "rotation", rotation, -kMaxCoord, kMaxCoord)) node->setRotation(rotation);
        bool flag = false;
        if (ck_.getBool(v, "flipX", flag)) node->setFlippedX(flag);
        if (ck_.getBool(v, "flipY", flag)) node->setFlippedY(flag);
        if (ck_.getBool(v, "visible", flag)) node->setVisible(flag);
        float opacity = 255.f;
        // Adding a half rounds to nearest: 127.5 becomes 128. The clamp to 255 comes first, so at
        // most 255.5 is cut to 255 and the byte can't wrap.
        if (ck_.getFloat(v, "opacity", opacity, 0.f, 255.f)) node->setOpacity(static_cast<uint8_t>(opacity + 0.5f));
        it = v.FindMember("color");
        Color3B color;
        if (it != v.MemberEnd() && readColor(it->value, color, "color")) node->setColor(color);
        if (ck_.getBool(v, "cascadeOpacity", flag)) node->setCascadeOpacityEnabled(flag);
        if (ck_.getBool(v, "cascadeColor", flag)) node->setCascadeColorEnabled(flag);

        // Skipped after an earlier error, so no action is started on a node whose file is about to
        // fail. If the nested file failed or has no timeline, a valid "play" has no effect.
        if (spec.type == "layout" && ck_.ok()) {
            std::string play = "none";
            ck_.getString(v, "play", play);
            if (play != "none" && play != "once" && play != "loop") {
                ck_.fail(ck_.path("play") + ": expected \"none\", \"once\" or \"loop\"");
            } else if (play != "none" && nestedTimeline_) {
                // Actions wait while the node is off stage, so this starts when the page shows.
                node->runAction(LayoutReader::createTimelineAction(nestedTimeline_, play == "loop"));
            }
        }
        return ck_.ok();
    }

    // Turns each member of "keys" into one track for this node, with its keys in file order. The
    // first error ends both loops, and ok() is tested again before a track is stored, so no partly
    // read track gets into tracks_.
    void readKeys(Node* node, const Value& keys, bool isSprite) {
        ck_.push("keys");
        for (auto m = keys.MemberBegin(); m != keys.MemberEnd() && ck_.ok(); ++m) {
            const std::string prop(m->name.GetString(), m->name.GetStringLength());
            LayoutProperty property;
            if (!parseLayoutProperty(prop, property)) {
                ck_.fail(ck_.path() + ": unknown property \"" + prop + "\"");
                break;
            }
            if (property == LayoutProperty::Picture && !isSprite) {
                ck_.fail(ck_.path() + ": picture keys need a sprite");
                break;
            }
            // Refusing an empty array here guarantees that each stored track has at least one key.
            if (!m->value.IsArray() || m->value.Size() == 0) {
                ck_.fail(ck_.path(prop.c_str()) + ": expected a non-empty array of keys");
                break;
            }
            if (m->value.Size() > kMaxKeysPerTrack) {
                ck_.fail(ck_.path(prop.c_str()) + ": too many keys");
                break;
            }
            ck_.push(prop);
            std::vector<LayoutKey> list;
            for (rapidjson::SizeType i = 0; i < m->value.Size() && ck_.ok(); ++i) {
                ck_.push("[" + std::to_string(i) + "]");
                LayoutKey key;
                if (readKey(m->value[i], property, key)) list.push_back(key);
                ck_.pop();
            }
            ck_.pop();
            if (ck_.ok()) tracks_.push_back({node, property, std::move(list)});
        }
        ck_.pop();
    }

    bool readKey(const Value& k, LayoutProperty property, LayoutKey& key) {
        if (!k.IsObject()) {
            ck_.fail(ck_.path() + ": a key must be an object");
            return false;
        }
        if (!ck_.getInt(k, "frame", key.frame, 0, kMaxFrame)) {
            ck_.fail(ck_.path("frame") + ": missing");
            return false;
        }
        std::string ease = "linear";
        // Without an "ease" member key.ease keeps the default of LayoutKey. An "ease" of the wrong
        // type skips this branch, but getString has recorded the failure, so readKeys drops the
        // track.
        if (ck_.getString(k, "ease", ease) && !parseLayoutEase(ease, key.ease)) {
            ck_.fail(ck_.path("ease") + ": unknown easing \"" + ease + "\"");
            return false;
        }
        auto it = k.FindMember("value");
        if (it == k.MemberEnd()) {
            ck_.fail(ck_.path("value") + ": missing");
            return false;
        }
        const Value& v = it->value;
        Vec2 p;
        // Fixes how a key stores its value: x and y in v[0] and v[1], one number in v[0], red,
        // green and blue as 0 to 255 in v[0] to v[2], visibility as 1 or 0. Pictures use texture
        // instead. Code that reads the keys depends on this layout.
        switch (property) {
            case LayoutProperty::Position:
                if (!ck_.asVec2(v, p, -kMaxCoord, kMaxCoord, "value")) return false;
                key.v[0] = p.x;
                key.v[1] = p.y;
                break;
            case LayoutProperty::Scale:
                if (!readScale(v, p, "value")) return false;
                key.v[0] = p.x;
                key.v[1] = p.y;
                break;
            case LayoutProperty::Rotation:
                if (!ck_.asFloat(v, key.v[0], -kMaxCoord, kMaxCoord, "value")) return false;
                break;
            case LayoutProperty::Opacity:
                if (!ck_.asFloat(v, key.v[0], 0.f, 255.f, "value")) return false;
                break;
            case LayoutProperty::Visible:
                if (!v.IsBool()) {
                    ck_.fail(ck_.path("value") + ": expected true or false");
                    return false;
                }
                key.v[0] = v.GetBool() ? 1.f : 0.f;
                break;
            case LayoutProperty::Color: {
                Color3B c;
                if (!readColor(v, c, "value")) return false;
                key.v[0] = c.r;
                key.v[1] = c.g;
                key.v[2] = c.b;
                break;
            }
            case LayoutProperty::Picture:
                if (!v.IsString()) {
                    ck_.fail(ck_.path("value") + ": expected a picture file name");
                    return false;
                }
                // The cache holds the picture; the timeline retains it too.
                key.texture = TextureCache::getInstance().addImage(std::string(v.GetString(), v.GetStringLength()));
                break;
        }
        // Reached only by accepted keys; build() uses the result as the length when the file gives
        // none.
        maxFrame_ = std::max(maxFrame_, key.frame);
        return true;
    }

    std::string name_;
    LoadState& state_;
    JsonChecker ck_;
    std::vector<PendingTrack> tracks_;
    int maxFrame_ = 0;
    bool hasTimeline_ = false;
    LayoutTimeline* nestedTimeline_ = nullptr;  // of the "layout" node being made; autoreleased
};

// Gives a node in every case: the tree, or the empty marker after logging the builder's first
// error.
Node* buildFromText(const std::string& text, const std::string& name, LoadState& state, LayoutTimeline** timeline) {
    Builder builder(name, state);
    Node* root = builder.build(text.data(), text.size(), timeline);
    if (!root) {
        log("LayoutReader: %s: %s", name.c_str(), builder.error().c_str());
        if (timeline) *timeline = nullptr;
        return emptyNode();
    }
    return root;
}

Node* loadFile(const std::string& file, LoadState& state, LayoutTimeline** timeline) {
    // Cleared before any check, so each early return below leaves the caller with null and not
    // with an old pointer.
    if (timeline) *timeline = nullptr;
    const std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        log("LayoutReader: %s: file not found", file.c_str());
        return emptyNode();
    }
    // Only files still being loaded are compared. A page may therefore include the same file twice
    // side by side, while A including B including A is stopped. Full paths are used so that two
    // spellings of one file match.
    if (std::find(state.files.begin(), state.files.end(), path) != state.files.end()) {
        log("LayoutReader: %s: includes itself (through %s)", file.c_str(), state.files.back().c_str());
        return emptyNode();
    }
    // The outermost file counts as one, so kMaxFileNesting files may be open at once and the next
    // is refused.
    if (static_cast<int>(state.files.size()) >= LayoutReader::kMaxFileNesting) {
        log("LayoutReader: %s: layouts nested more than %d deep", file.c_str(), LayoutReader::kMaxFileNesting);
        return emptyNode();
    }
    std::string text;
    if (!FileUtils::getInstance().getContents(path, text)) {
        log("LayoutReader: %s: cannot be read", file.c_str());
        return emptyNode();
    }
    // Added after reading, so the file that passes the limit has been read but is not parsed.
    state.bytes += text.size();
    if (state.bytes > kMaxBytesPerLoad) {
        log("LayoutReader: %s: the layout and its nested files pass 64 MiB", file.c_str());
        return emptyNode();
    }
    state.files.push_back(path);
    Node* root = buildFromText(text, file, state, timeline);
    // Without this pop a second use of the same file later in the page would be taken for a cycle.
    state.files.pop_back();
    return root;
}

// --- Listing -------------------------------------------------------------------

class PictureLister {
public:
    void addUnique(const std::string& name) {
        if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    }

    // Applies the limits of loadFile but checks far less than Builder does, neither the version
    // nor most member types. It can thus name pictures of a file whose build would fail.
    void listFile(const std::string& file) {
        const std::string path = FileUtils::getInstance().fullPathForFilename(file);
        if (path.empty()) {
            log("LayoutReader: %s: file not found", file.c_str());
            return;
        }
        if (std::find(files_.begin(), files_.end(), path) != files_.end() ||
            static_cast<int>(files_.size()) >= LayoutReader::kMaxFileNesting)
            return;  // the build logs these
        std::string text;
        if (!FileUtils::getInstance().getContents(path, text)) return;
        bytes_ += text.size();
        if (bytes_ > kMaxBytesPerLoad) return;
        rapidjson::Document doc;
        JsonChecker ck;
        if (!ck.parse(text.data(), text.size(), doc) || !doc.IsObject()) return;
        files_.push_back(path);
        listNode(doc, 0);
        files_.pop_back();
    }

    std::vector<std::string> out;

private:
    // The pointer belongs to the document that listFile holds, so it must be used or copied before
    // that call returns.
    static const char* stringMember(const Value& v, const char* key) {
        auto it = v.FindMember(key);
        return it != v.MemberEnd() && it->value.IsString() ? it->value.GetString() : nullptr;
    }

    void listNode(const Value& v, int depth) {
        if (!v.IsObject() || depth > LayoutReader::kMaxTreeDepth || ++nodes_ > LayoutReader::kMaxNodes) return;
        const char* typeText = stringMember(v, "type");
        const std::string type = typeText ? typeText : "node";
        // Only the built-in types are known here; pictures that a registered factory loads for its
        // own type are not listed. A sprite counts both its first picture and those of its picture
        // keys.
        if (type == "sprite") {
            if (const char* picture = stringMember(v, "picture")) addUnique(picture);
            auto keys = v.FindMember("keys");
            if (keys != v.MemberEnd() && keys->value.IsObject()) {
                auto track = keys->value.FindMember("picture");
                if (track != keys->value.MemberEnd() && track->value.IsArray())
                    for (const Value& key : track->value.GetArray())
                        if (key.IsObject())
                            if (const char* picture = stringMember(key, "value")) addUnique(picture);
            }
        } else if (type == "layout") {
            if (const char* file = stringMember(v, "file")) listFile(file);
        } else if (type == "particle") {
            if (const char* file = stringMember(v, "file")) listParticle(file);
        }
        auto children = v.FindMember("children");
        if (children != v.MemberEnd() && children->value.IsArray())
            for (const Value& c : children->value.GetArray()) listNode(c, depth + 1);
    }

    // The texture as ParticleSystem looks for it (FileUtils::pathBeside): beside the file first, then by name.
    void listParticle(const std::string& file) {
        FileUtils& files = FileUtils::getInstance();
        const std::string path = files.fullPathForFilename(file);
        std::string text;
        if (path.empty() || !files.getContents(path, text)) return;
        const std::string name = PropertyList::parse(text, file)["textureFileName"].asString();
        if (name.empty()) return;
        addUnique(files.pathBeside(name, FileUtils::directoryOf(path)));
    }

    std::vector<std::string> files_;  // full paths being listed, outermost first
    size_t bytes_ = 0;
    int nodes_ = 0;
};

}  // namespace

std::vector<std::string> LayoutReader::listPictures(const std::string& file) {
    PictureLister lister;
    lister.listFile(file);
    // The result is a member, not a local, so without the move the whole list would be copied.
    return std::move(lister.out);
}

Node* LayoutReader::createNode(const std::string& file) { return createNode(file, nullptr); }

Node* LayoutReader::createNode(const std::string& file, LayoutTimeline** timeline) {
    LoadState state;
    return loadFile(file, state, timeline);
}

Node* LayoutReader::createNodeFromString(const std::string& json, const std::string& name, LayoutTimeline** timeline) {
    if (timeline) *timeline = nullptr;
    // The text itself is neither in the file chain nor in the byte total; only the files nested in
    // it count towards those limits.
    LoadState state;
    return buildFromText(json, name, state, timeline);
}

// Speaks for the outermost layout only: a nested file that failed leaves its empty node inside a
// root that still counts as loaded.
bool LayoutReader::isLoaded(const Node* root) { return root && !dynamic_cast<const NotLoadedNode*>(root); }

Action* LayoutReader::createTimelineAction(LayoutTimeline* timeline, bool loop) {
    if (!timeline) return nullptr;
    // Played once, the action is the timeline object itself and not a copy.
    if (!loop) return timeline;
    return RepeatForever::create(timeline);
}

void LayoutReader::setNodeFactory(const std::string& type, LayoutNodeFactory factory) {
    // makeNode handles these three before it asks for a factory, so one registered under such a
    // name would never be called.
    if (type == "node" || type == "sprite" || type == "layout") {
        log("LayoutReader::setNodeFactory: \"%s\" is built in and cannot be replaced", type.c_str());
        return;
    }
    if (factory)
        registry()[type] = std::move(factory);
    else
        registry().erase(type);
}

void LayoutReader::resetNodeFactories() { registry().clear(); }

}  // namespace engine
