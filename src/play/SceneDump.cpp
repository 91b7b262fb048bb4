// The scene dump; see SceneDump.h.
#include "play/SceneDump.h"

#include <cxxabi.h>  // __cxa_demangle for the node's class name
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/scene/Node.h"
#include "engine/storage/KeyValueStore.h"
#include "play/NodePath.h"

using Writer = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

namespace {

// Passes the length along, so a string holding a zero byte is written whole rather than cut there.
void writeString(Writer& w, const std::string& s) { w.String(s.c_str(), rapidjson::SizeType(s.size())); }

// Writes the node and, by recursion, its whole subtree in getChildren() order. Hidden nodes are
// written too, unlike in NodePath's draw-order visit.
void writeNode(Writer& w, const engine::Node* node) {
    w.StartObject();
    w.Key("name");
    writeString(w, node->getName());
    w.Key("tag");
    w.Int(node->getTag());
    w.Key("class");
    writeString(w, SceneDump::className(node));
    w.Key("visible");
    w.Bool(node->isVisible());
    // Differs from "visible" below a hidden ancestor: a visible child of a hidden parent gets
    // visible true, shown false.
    w.Key("shown");
    w.Bool(NodePath::isShown(node));
    w.Key("opacity");
    w.Int(node->getOpacity());
    const engine::Rect box = NodePath::windowBox(node);
    w.Key("box");
    w.StartArray();
    for (float v : {box.origin.x, box.origin.y, box.size.width, box.size.height}) w.Double(double(v));
    w.EndArray();
    w.Key("picture");
    writeString(w, NodePath::pictureOf(node));
    w.Key("children");
    w.StartArray();
    for (const engine::Node* child : node->getChildren()) writeNode(w, child);
    w.EndArray();
    w.EndObject();
}

}  // namespace

// The name of the object's dynamic type, not of the pointer's. Null must return first, since
// typeid on a dereferenced null pointer throws.
std::string SceneDump::className(const engine::Node* node) {
    if (!node) return std::string();
    const char* raw = typeid(*node).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(raw, nullptr, nullptr, &status);
    // Turns "11LoadingView" into "LoadingView"; when demangling fails, the raw name stands in.
    std::string name = status == 0 && demangled ? demangled : raw;
    // __cxa_demangle allocates with malloc, so the caller frees; after a failure this is
    // free(nullptr), which does nothing.
    std::free(demangled);
    return name;
}

std::string SceneDump::toJson(double time, int scene, const std::vector<std::string>& hostCalls,
                              const engine::Node* root, const std::vector<std::string>& hostCallbacks) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    // Cuts extra digits instead of rounding, for the time and every box: 12.34567 becomes 12.345.
    w.SetMaxDecimalPlaces(3);
    w.StartObject();
    w.Key("time");
    w.Double(time);
    w.Key("scene");
    w.Int(scene);
    w.Key("store");
    w.StartObject();
    for (const engine::KeyValueStore::Entry& e : engine::KeyValueStore::getInstance().entries()) {
        // Inside an object the writer takes strings at even positions as keys, so exactly one
        // value must follow each.
        writeString(w, e.key);
        if (e.isBool)
            w.Bool(e.value != 0);
        else
            w.Int(e.value);
    }
    w.EndObject();
    w.Key("host_calls");
    w.StartArray();
    for (const std::string& call : hostCalls) writeString(w, call);
    w.EndArray();
    w.Key("host_callbacks");
    w.StartArray();
    for (const std::string& callback : hostCallbacks) writeString(w, callback);
    w.EndArray();
    w.Key("tree");
    // The key is already written, so a null root still needs a value.
    if (root)
        writeNode(w, root);
    else
        w.Null();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}
