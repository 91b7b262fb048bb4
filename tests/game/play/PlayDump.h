// A dump written by a scripted run (`dump FILE`), read back for checks: the
// scene, the store, the host's calls, the callbacks the game was handed and
// the nodes of the tree.
#pragma once

#include <rapidjson/document.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace playdump {

class Dump {
public:
    using Node = rapidjson::Value;

    // False when the file is missing or is not a whole dump.
    bool load(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        doc_.Parse(text.str().c_str());
        return !doc_.HasParseError() && doc_.IsObject() && doc_.HasMember("tree");
    }

    int scene() const { return doc_["scene"].GetInt(); }
    const Node& store() const { return doc_["store"]; }
    size_t countCalls(const std::string& name) const { return count(doc_["host_calls"], name); }
    size_t countCallbacks(const std::string& name) const { return count(doc_["host_callbacks"], name); }
    size_t callbacks() const { return doc_["host_callbacks"].Size(); }
    // Callbacks the game was handed anywhere but on its main thread.
    size_t callbacksOffTheMainThread() const {
        size_t n = 0;
        for (const Node& c : doc_["host_callbacks"].GetArray())
            n += std::string(c.GetString()).find(" off the main thread") != std::string::npos ? 1 : 0;
        return n;
    }

    // Nodes of the tree that pass the test.
    size_t countNodes(const std::function<bool(const Node&)>& test) const { return countIn(doc_["tree"], test); }
    size_t countNamed(const std::string& name) const {
        return countNodes([&](const Node& n) { return name == n["name"].GetString(); });
    }
    size_t countClass(const std::string& cls) const {
        return countNodes([&](const Node& n) { return cls == n["class"].GetString(); });
    }
    // The first node that passes the test, depth first; null when none.
    const Node* findNode(const std::function<bool(const Node&)>& test) const { return findIn(doc_["tree"], test); }

    static bool hasChildOfClass(const Node& node, const std::string& cls) {
        if (!node.HasMember("children")) return false;
        for (const Node& c : node["children"].GetArray())
            if (cls == c["class"].GetString()) return true;
        return false;
    }

private:
    static size_t count(const Node& list, const std::string& name) {
        size_t n = 0;
        for (const Node& c : list.GetArray()) n += name == c.GetString() ? 1 : 0;
        return n;
    }
    static size_t countIn(const Node& node, const std::function<bool(const Node&)>& test) {
        if (!node.IsObject()) return 0;
        size_t n = test(node) ? 1 : 0;
        if (node.HasMember("children"))
            for (const Node& c : node["children"].GetArray()) n += countIn(c, test);
        return n;
    }
    static const Node* findIn(const Node& node, const std::function<bool(const Node&)>& test) {
        if (!node.IsObject()) return nullptr;
        if (test(node)) return &node;
        if (node.HasMember("children"))
            for (const Node& c : node["children"].GetArray())
                if (const Node* found = findIn(c, test)) return found;
        return nullptr;
    }

    rapidjson::Document doc_;
};

}  // namespace playdump
