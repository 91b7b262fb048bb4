// Layout files: node properties as written, node types and factories, nested
// layouts, and every way a file can be wrong ending in an empty node and one
// log line naming the file.
#include <functional>
#include <string>
#include <vector>

#include "FormatsFixture.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/render/Label.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Feeds small layout texts to LayoutReader and checks the node tree, the log and the optional
// timeline that come back. A text reaches the reader either as a scratch file loaded by name,
// which also exercises the file lookup, or directly as a string with a label in place of the file
// name. Many tests wrap one child in withChild and fetch the resulting node again with only. Node
// factories are registered statically, so they would outlast a test, and TearDown resets them. An
// empty log means the reader accepted everything it was given.
class LayoutReaderTest : public FormatsFixture {
protected:
    // Factories are reset before the base class tears down the rest. One test registers a lambda
    // that refers to a local vector, so a factory left in place would write to a dead object when
    // a later test loads the same type.
    void TearDown() override {
        LayoutReader::resetNodeFactories();
        FormatsFixture::TearDown();
    }
    // A document whose root holds one child written as given.
    static std::string withChild(const std::string& child) {
        // The text is pasted between the brackets unchecked, so a caller may pass several objects
        // separated by commas, or something that is no object at all, such as 3.
        return R"({"version": 1, "size": [768, 1024], "children": [)" + child + "]}";
    }
    // With any other number of children the failure is recorded together with the log, and a fresh
    // node is returned so that callers can go on using the result without indexing an empty list.
    Node* only(Node* root) {
        EXPECT_EQ(root->getChildrenCount(), 1u) << allLogs();
        return root->getChildrenCount() == 1 ? root->getChildren()[0] : Node::create();
    }
};

// The file asks for anchor [0.5, 0.5] and the root must still come back with (0, 0). The override
// is silent: name and size are taken as written and nothing is logged.
TEST_F(LayoutReaderTest, RootIsAnchoredAtItsLowerLeftCorner) {
    write("page.csb", R"({"version": 1, "name": "page", "size": [768, 1024], "anchor": [0.5, 0.5]})");
    Node* root = LayoutReader::createNode("page.csb");
    EXPECT_EQ(root->getName(), "page");
    EXPECT_EQ(root->getContentSize(), Size(768, 1024));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(root->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(logs.empty()) << allLogs();
}

TEST_F(LayoutReaderTest, NodePropertiesAreReadAsWritten) {
    struct Case {
        const char* child;
        // Receives the node built from child. It runs under the SCOPED_TRACE of its case, so a
        // failure prints the JSON that caused it.
        std::function<void(Node*)> check;
    };
    const std::vector<Case> cases = {
        {R"({"name": "start", "tag": 7})",
         [](Node* n) {
             EXPECT_EQ(n->getName(), "start");
             EXPECT_EQ(n->getTag(), 7);
         }},
        {R"({"position": [100.5, -20], "anchor": [0.25, 1]})",
         [](Node* n) {
             // Exact comparison works because values such as 100.5 and 0.25 have an exact binary
             // form. A new case with a value like 0.1 should compare against a float literal.
             EXPECT_EQ(n->getPosition(), Vec2(100.5f, -20.f));
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0.25f, 1.f));
         }},
        {R"({"size": [40, 30]})", [](Node* n) { EXPECT_EQ(n->getContentSize(), Size(40, 30)); }},
        {R"({"scale": 2})",
         [](Node* n) {
             // A single number sets both axes; the next case gives each axis its own value.
             EXPECT_EQ(n->getScaleX(), 2.f);
             EXPECT_EQ(n->getScaleY(), 2.f);
         }},
        {R"({"scale": [1.5, -0.5]})",
         [](Node* n) {
             EXPECT_EQ(n->getScaleX(), 1.5f);
             EXPECT_EQ(n->getScaleY(), -0.5f);
         }},
        {R"({"rotation": -30})", [](Node* n) { EXPECT_EQ(n->getRotation(), -30.f); }},
        {R"({"flipX": true, "flipY": false})",
         [](Node* n) {
             EXPECT_TRUE(n->isFlippedX());
             EXPECT_FALSE(n->isFlippedY());
         }},
        {R"({"visible": false})", [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
        {R"({"opacity": 128})", [](Node* n) { EXPECT_EQ(n->getOpacity(), 128); }},
        {R"({"opacity": 999})", [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},  // clamped
        {R"({"color": [255, 128, 0]})", [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(255, 128, 0)); }},
        {R"({"color": "#10a0Ff"})", [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(0x10, 0xa0, 0xff)); }},
        {R"({"z": -3})", [](Node* n) { EXPECT_EQ(n->getLocalZOrder(), -3); }},
        {R"({"cascadeOpacity": true})", [](Node* n) { EXPECT_TRUE(n->isCascadeOpacityEnabled()); }},
        {R"({})",
         [](Node* n) {  // defaults
             EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
             // A plain node defaults to anchor (0, 0), whereas a sprite that names no anchor gets
             // (0.5, 0.5), as the sprite test below expects.
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0, 0));
             EXPECT_EQ(n->getScaleX(), 1.f);
             EXPECT_TRUE(n->isVisible());
             EXPECT_EQ(n->getOpacity(), 255);
             EXPECT_EQ(n->getColor(), Color3B::WHITE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.child);
        c.check(only(LayoutReader::createNodeFromString(withChild(c.child), "case")));
    }
    // Checked once after the loop, so it covers all the cases: clamping opacity 999 to 255 must
    // not produce a log line either.
    EXPECT_TRUE(logs.empty()) << allLogs();
}

// "b" has no z and counts as 0, so the order by z is c (-1), b (0), then a and d. Those two share
// z 1 and keep the order they have in the file.
TEST_F(LayoutReaderTest, ChildrenKeepZOrderThenFileOrder) {
    Node* root = LayoutReader::createNodeFromString(
        withChild(R"({"name": "a", "z": 1}, {"name": "b"}, {"name": "c", "z": -1}, {"name": "d", "z": 1})"), "z");
    std::vector<std::string> names;
    for (Node* c : root->getChildren()) names.push_back(c->getName());
    EXPECT_EQ(names, (std::vector<std::string>{"c", "b", "a", "d"}));
}

TEST_F(LayoutReaderTest, SpritesTakeTheirPictureAndItsSize) {
    picture("common/start.png", 120, 80);
    // The layout says just "start.png" while the picture lies in common/, so the name has to be
    // resolved through this search path.
    FileUtils::getInstance().addSearchPath("common");
    Node* root = LayoutReader::createNodeFromString(
        withChild(R"({"type": "sprite", "name": "start", "picture": "start.png", "size": [1, 1]})"), "sprite");
    auto* sprite = dynamic_cast<Sprite*>(only(root));
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(120, 80));  // the picture decides, not "size"
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Comparing pointers shows that the sprite uses the cache's own texture for that name, not a
    // second decoded copy.
    EXPECT_EQ(sprite->getTexture(), TextureCache::getInstance().addImage("start.png"));
}

// A missing picture costs the sprite its texture and nothing more: the node is still built and
// stays in the tree. Errors in the layout text itself, tested further down, empty the whole tree
// instead.
TEST_F(LayoutReaderTest, MissingPictureGivesAnEmptySpriteAndALogLine) {
    Node* root = LayoutReader::createNodeFromString(withChild(R"({"type": "sprite", "picture": "gone.png"})"), "x");
    auto* sprite = dynamic_cast<Sprite*>(only(root));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_TRUE(logged("gone.png")) << allLogs();
}

// Goes through three rounds: the built-in factories, then one recording factory put in place of
// both, then nullptr for "text", which restores the label.
TEST_F(LayoutReaderTest, TextAndParticleAreMadeByTheirFactories) {
    // Built in: text is an engine label, particles an engine particle system.
    write("star.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>maxParticles</key><integer>5</integer>
<key>particleLifespan</key><real>1</real><key>duration</key><real>-1</real></dict></plist>)");
    Node* root = LayoutReader::createNodeFromString(
        withChild(R"({"type": "text", "name": "t", "text": "hi", "fontSize": 30},
                     {"type": "particle", "name": "p", "file": "star.plist", "position": [7, 8]})"),
        "types");
    ASSERT_EQ(root->getChildrenCount(), 2u) << allLogs();
    auto* label = dynamic_cast<Label*>(root->getChildByName("t"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "hi");
    EXPECT_EQ(label->getFontSize(), 30.f);
    auto* particles = dynamic_cast<ParticleSystem*>(root->getChildByName("p"));
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getConfig().maxParticles, 5);
    EXPECT_EQ(particles->getPosition(), Vec2(7, 8));

    std::vector<LayoutNodeSpec> seen;
    // Keeps a copy of each spec for checking after the load. It returns a Sprite, which the
    // built-in factories for these two types would not, so the type of the node tells which
    // factory made it.
    auto factory = [&seen](const LayoutNodeSpec& spec) -> Node* {
        seen.push_back(spec);
        return Sprite::create();
    };
    LayoutReader::setNodeFactory("text", factory);
    LayoutReader::setNodeFactory("particle", factory);
    root = LayoutReader::createNodeFromString(
        withChild(R"({"type": "text", "name": "t", "text": "hello", "font": "a.ttf", "fontSize": 32, "position": [5, 6]},
                     {"type": "particle", "file": "star.plist"})"),
        "types");
    // Asserted because the next lines index into seen. The specs arrive in file order, text first
    // and particle second.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, "hello");
    EXPECT_EQ(seen[0].font, "a.ttf");
    EXPECT_EQ(seen[0].fontSize, 32.f);
    // For a layout given as a string, layoutFile holds the label passed as the second argument.
    EXPECT_EQ(seen[0].layoutFile, "types");
    EXPECT_EQ(seen[1].file, "star.plist");
    Node* t = root->getChildByName("t");
    ASSERT_NE(dynamic_cast<Sprite*>(t), nullptr);
    EXPECT_EQ(t->getPosition(), Vec2(5, 6));  // common properties still apply

    // This restores "text" alone; the recording factory for "particle" stays registered until
    // TearDown.
    LayoutReader::setNodeFactory("text", nullptr);  // back to the label
    root = LayoutReader::createNodeFromString(withChild(R"({"type": "text"})"), "types");
    EXPECT_NE(dynamic_cast<Label*>(only(root)), nullptr);
}

// The gauge factory ignores its spec, so the name "g" on the node must have been set by the reader
// after the factory returned. Replacing "sprite" is answered with a log line saying the type is
// built in.
TEST_F(LayoutReaderTest, RegisteredTypesExtendTheFormat) {
    LayoutReader::setNodeFactory("gauge", [](const LayoutNodeSpec&) { return Node::create(); });
    Node* root = LayoutReader::createNodeFromString(withChild(R"({"type": "gauge", "name": "g"})"), "x");
    EXPECT_EQ(only(root)->getName(), "g");
    LayoutReader::setNodeFactory("sprite", [](const LayoutNodeSpec&) { return Node::create(); });
    EXPECT_TRUE(logged("built in")) << allLogs();
}

// The entry in page.csb and the root of part.csb end up as one node: name and position come from
// the entry, the size from the part, and the children of both hang below it.
TEST_F(LayoutReaderTest, NestedLayoutsAreLoadedWithTheirOwnChildren) {
    write("part.csb", R"({"version": 1, "size": [50, 50], "children": [{"name": "inner", "position": [1, 2]}]})");
    write("page.csb", withChild(R"({"type": "layout", "file": "part.csb", "name": "outer", "position": [10, 20],
                                    "children": [{"name": "extra"}]})"));
    Node* outer = only(LayoutReader::createNode("page.csb"));
    EXPECT_EQ(outer->getName(), "outer");
    EXPECT_EQ(outer->getPosition(), Vec2(10, 20));
    EXPECT_EQ(outer->getContentSize(), Size(50, 50));
    ASSERT_NE(outer->getChildByName("inner"), nullptr);
    EXPECT_EQ(outer->getChildByName("inner")->getPosition(), Vec2(1, 2));
    EXPECT_NE(outer->getChildByName("extra"), nullptr);
    EXPECT_TRUE(logs.empty()) << allLogs();
}

TEST_F(LayoutReaderTest, NestedLayoutCanPlayItsOwnTimeline) {
    // The keys sit on the root of the nested file and run evenly from 0 to 360 degrees over 60
    // frames, which is 6 degrees a frame.
    write("spin.csb", R"({"version": 1, "timeline": {"duration": 60},
        "keys": {"rotation": [{"frame": 0, "value": 0}, {"frame": 60, "value": 360}]}})");
    write("page.csb", withChild(R"({"type": "layout", "file": "spin.csb", "name": "s", "play": "loop"})"));
    Node* root = LayoutReader::createNode("page.csb");
    scene->addChild(root);
    step(15);
    // Frame 15 gives 15 * 6 = 90 degrees. The 60 further steps below make 75 in all, which is
    // frame 15 of the second lap, so the angle is 90 again and not 450.
    EXPECT_NEAR(root->getChildByName("s")->getRotation(), 90.f, 1e-3f);
    step(60);
    EXPECT_NEAR(root->getChildByName("s")->getRotation(), 90.f, 1e-3f);  // looped round
}

// A bad include must not take down the page around it: the node "n" still exists, and the log
// names the cause.
TEST_F(LayoutReaderTest, BrokenNestedLayoutsStayEmptyInsideAWorkingPage) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        const char* expectLog;
    };
    const std::vector<Case> cases = {
        {"self", {{"a.csb", withChild(R"({"type": "layout", "file": "a.csb", "name": "n"})")}}, "includes itself"},
        {"cycle",
         {{"a.csb", withChild(R"({"type": "layout", "file": "b.csb", "name": "n"})")},
          {"b.csb", withChild(R"({"type": "layout", "file": "a.csb", "name": "m"})")}},
         "includes itself"},
        {"missing", {{"a.csb", withChild(R"({"type": "layout", "file": "nope.csb", "name": "n"})")}}, "nope.csb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the "includes itself" line of the first case would satisfy the second one
        // as well.
        logs.clear();
        for (const auto& [file, text] : c.files) write(file, text);
        Node* root = LayoutReader::createNode("a.csb");
        ASSERT_NE(root->getChildByName("n"), nullptr) << allLogs();
        EXPECT_TRUE(logged(c.expectLog)) << allLogs();
    }
}

// The chain has to be longer than the limit for the cut to show. l19 names l20.csb, which is never
// written, so if kMaxFileNesting were raised to 20 or beyond, the loop bound here would have to
// grow with it.
TEST_F(LayoutReaderTest, DeepChainsOfNestedFilesStop) {
    // l0 -> l1 -> ... -> l19: the chain is cut at the nesting limit.
    for (int i = 0; i < 20; ++i)
        write("l" + std::to_string(i) + ".csb",
              withChild(R"({"type": "layout", "name": "n", "file": "l)" + std::to_string(i + 1) + R"(.csb"})"));
    Node* n = LayoutReader::createNode("l0.csb");
    // Counts the steps down from the root, so l0 itself is not counted and l1 is depth 1.
    int depth = 0;
    while ((n = n->getChildByName("n"))) ++depth;
    EXPECT_EQ(depth, LayoutReader::kMaxFileNesting);
    EXPECT_TRUE(logged("nested more than")) << allLogs();
}

// Each file is small by itself, but 150 * 150 is 22500 nodes, above the limit of 20000. The count
// therefore has to run across nested files and not start afresh in each one.
TEST_F(LayoutReaderTest, IncludesThatMultiplyAreCutOff) {
    // 150 copies of a 150-node part: more nodes than one load may make.
    std::string part, page;
    for (int i = 0; i < 150; ++i) part += std::string(i ? "," : "") + "{}";
    for (int i = 0; i < 150; ++i) page += std::string(i ? "," : "") + R"({"type": "layout", "file": "part.csb"})";
    write("part.csb", withChild(part));
    write("page.csb", withChild(page));
    Node* root = LayoutReader::createNode("page.csb");
    // Going over the limit empties the whole page, unlike a missing or circular include, which
    // leaves just its own node empty.
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_TRUE(logged("page.csb: more than 20000 nodes")) << logs.size();
}

// Any error in the text, however deep inside, must discard the complete tree and the timeline, and
// be reported exactly once.
TEST_F(LayoutReaderTest, BadFilesGiveAnEmptyNodeAndOneLogLine) {
    std::string deep = "{}";
    // Adds kMaxTreeDepth + 1 levels around the innermost object, and the "too deep" case puts a
    // versioned root around that, so the tree is clearly past the limit.
    for (int i = 0; i < LayoutReader::kMaxTreeDepth + 1; ++i) deep = R"({"children": [)" + deep + "]}";
    std::string veryDeep(200000, '[');  // parsed without recursion, then refused
    struct Case {
        const char* name;
        std::string text;
        // A fragment of the message, not the whole line. For a wrong position it includes the path
        // to the value, "children[0]/position".
        const char* expectLog;
    };
    const std::vector<Case> cases = {
        {"empty file", "", "malformed JSON"},
        {"malformed", R"({"version": 1, "children": [)", "malformed JSON"},
        {"trailing garbage", R"({"version": 1} x)", "malformed JSON"},
        {"not an object", "[1, 2]", "not an object"},
        {"no version", R"({"children": []})", "version"},
        {"future version", R"({"version": 2})", "unsupported version"},
        {"wrong type: position", withChild(R"({"position": "10,20"})"), "children[0]/position: expected [x, y]"},
        {"wrong type: vec of 3", withChild(R"({"anchor": [1, 2, 3]})"), "anchor"},
        {"wrong type: tag", withChild(R"({"tag": "7"})"), "tag: expected an integer"},
        {"wrong type: tag fraction", withChild(R"({"tag": 2.5})"), "tag: expected an integer"},
        {"wrong type: visible", withChild(R"({"visible": 1})"), "visible"},
        {"wrong type: color", withChild(R"({"color": "red"})"), "color"},
        {"wrong type: children", R"({"version": 1, "children": {}})", "children: expected an array"},
        {"wrong type: child", withChild("3"), "must be an object"},
        {"unknown type", withChild(R"({"type": "button"})"), "unknown node type \"button\""},
        {"root of another type", R"({"version": 1, "type": "sprite"})", "root must be"},
        {"layout without file", withChild(R"({"type": "layout"})"), "needs \"file\""},
        {"too deep", R"({"version": 1, "children": [)" + deep + "]}", "nested deeper"},
        {"very deep JSON", veryDeep, "malformed JSON"},
        {"unknown key property", withChild(R"({"keys": {"size": [{"frame": 0, "value": 1}]}})"), "unknown property"},
        {"picture keys on a node", withChild(R"({"keys": {"picture": [{"frame": 0, "value": "a.png"}]}})"),
         "need a sprite"},
        {"key without frame", withChild(R"({"keys": {"rotation": [{"value": 1}]}})"), "frame"},
        {"key of the wrong type", withChild(R"({"keys": {"position": [{"frame": 0, "value": 3}]}})"), "value"},
        {"unknown easing", withChild(R"({"keys": {"rotation": [{"frame": 0, "value": 1, "ease": "bounce"}]}})"),
         "unknown easing"},
        {"bad fps", R"({"version": 1, "timeline": {"fps": 0}})", "fps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        logs.clear();
        write("bad.csb", c.text);
        LayoutTimeline* timeline = nullptr;
        Node* root = LayoutReader::createNode("bad.csb", &timeline);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getChildrenCount(), 0u);
        EXPECT_EQ(root->getName(), "");
        // isLoaded tells this empty node from that of a valid file which happens to have no
        // children.
        EXPECT_FALSE(LayoutReader::isLoaded(root));
        EXPECT_EQ(timeline, nullptr);
        // Asserted because logs[0] is read next. File name and cause must stand in the same line,
        // as both are looked up there.
        ASSERT_EQ(logs.size(), 1u) << allLogs();
        EXPECT_NE(logs[0].find("bad.csb"), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.expectLog), std::string::npos) << logs[0];
    }
}

TEST_F(LayoutReaderTest, MissingFileGivesAnEmptyNode) {
    Node* root = LayoutReader::createNode("kaichang.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_FALSE(LayoutReader::isLoaded(root));
    EXPECT_TRUE(logged("kaichang.csb")) << allLogs();
    // Uses the name that has just failed to load, so the test also breaks if the reader remembers
    // a failure and does not look for the file again.
    write("kaichang.csb", R"({"version": 1, "size": [768, 1024]})");
    EXPECT_TRUE(LayoutReader::isLoaded(LayoutReader::createNode("kaichang.csb")));  // loaded, if bare
}

// The file lies in common/ and is asked for by its bare name, so layouts follow the same search
// paths as pictures.
TEST_F(LayoutReaderTest, FilesAreFoundThroughTheSearchPaths) {
    write("common/kaichang.csb", withChild(R"({"name": "start"})"));
    FileUtils::getInstance().addSearchPath("common");
    EXPECT_NE(LayoutReader::createNode("kaichang.csb")->getChildByName("start"), nullptr);
}

}  // namespace
