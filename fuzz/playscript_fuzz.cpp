// The play-script parser on arbitrary bytes: a whole script, then each of its
// lines alone, and every node path it named looked up in a small tree (a
// path is only read when parsed; the lookup walks names, tags and pictures).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "play/ScriptCommand.h"

namespace {
// di > (agree#2, ren#1 > shenti, a sprite showing "ditu/bg.png"), built once.
engine::Node* tree() {
    static engine::Node* root = [] {
        engine::setLogSink([](const std::string&) {});
        engine::Node* di = engine::Node::create();
        di->setName("di");
        di->retain();
        engine::Node* agree = engine::Node::create();
        agree->setName("agree");
        agree->setTag(2);
        agree->setContentSize(engine::Size(40.f, 20.f));
        di->addChild(agree);
        engine::Node* ren = engine::Node::create();
        ren->setName("ren");
        ren->setTag(1);
        engine::Node* shenti = engine::Node::create();
        shenti->setName("shenti");
        ren->addChild(shenti);
        di->addChild(ren);
        engine::Texture2D* picture = engine::Texture2D::create(4, 4);
        picture->setPath("ditu/bg.png");
        di->addChild(engine::Sprite::createWithTexture(picture));
        engine::AutoreleasePool::getInstance().drain();
        return di;
    }();
    return root;
}

void lookUp(const ScriptPoint& p) {
    if (p.path) p.path->find(tree());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tree();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ScriptParseResult whole = ScriptParser::parse(text);
    if (!whole.ok && whole.error.empty()) __builtin_trap();  // a failure always says why
    for (const ScriptCommand& c : whole.commands) {
        lookUp(c.from);
        lookUp(c.to);
    }
    // Line by line: each line parses alone as it did in the script.
    size_t start = 0;
    int number = 1;
    while (start <= text.size() && number < 64) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const ScriptParseResult one = ScriptParser::parseLine(text.substr(start, end - start), number);
        if (one.commands.size() > 1) __builtin_trap();
        start = end + 1;
        ++number;
    }
    return 0;
}
