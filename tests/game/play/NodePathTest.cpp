// Node paths find what the player sees: the topmost shown node with that
// name, under ancestors named in order (not necessarily adjacent), by tag or
// by picture, never inside a hidden branch.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "play/NodePath.h"
#include "play/ScriptRunner.h"

using namespace engine;

namespace {

class NodePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        FileUtils::getInstance().reset();
        FileUtils::getInstance().setResourceRoot("/game/assets");
        FileUtils::getInstance().addSearchPath("common");
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        FileUtils::getInstance().reset();
    }

    Node* add(Node* parent, const std::string& name, int tag = Node::INVALID_TAG, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        n->setTag(tag);
        n->setContentSize(Size(10, 10));
        parent->addChild(n, z);
        return n;
    }
    Sprite* picture(Node* parent, const std::string& fullPath) {
        Texture2D* t = Texture2D::createWithImage(Image(8, 4, Color4B(255, 0, 0, 255)));
        t->setPath(fullPath);
        Sprite* s = Sprite::createWithTexture(t);
        parent->addChild(s);
        return s;
    }
    static Node* find(const std::string& path, Node* root) {
        std::string error;
        const auto p = NodePath::parse(path, &error);
        EXPECT_TRUE(p.has_value()) << path << ": " << error;
        return p ? p->find(root) : nullptr;
    }

    Scene* scene = nullptr;
};

TEST_F(NodePathTest, AncestorsMatchInOrderNotAdjacent) {
    Node* di = add(scene, "di");
    Node* panel = add(di, "panel");
    Node* agree = add(panel, "agree");
    Node* other = add(scene, "agree");  // added later, so on top, but not under "di"

    EXPECT_EQ(find("di/agree", scene), agree);
    EXPECT_EQ(find("di/panel/agree", scene), agree);
    EXPECT_EQ(find("panel/di/agree", scene), nullptr);  // order matters
    EXPECT_EQ(find("agree", scene), other);             // topmost of the two
    EXPECT_EQ(find("missing/agree", scene), nullptr);
}

TEST_F(NodePathTest, TheTopmostInDrawOrderWins) {
    Node* high = add(scene, "b", Node::INVALID_TAG, 5);
    Node* low = add(scene, "b", Node::INVALID_TAG, 1);  // added later but drawn below
    EXPECT_EQ(find("b", scene), high);
    high->setVisible(false);
    EXPECT_EQ(find("b", scene), low);

    // A node's children below z 0 are drawn before it: the parent is above them.
    Node* parent = add(scene, "c", Node::INVALID_TAG, 9);
    add(parent, "c", Node::INVALID_TAG, -1);
    EXPECT_EQ(find("c", scene), parent);
    Node* above = add(parent, "c", Node::INVALID_TAG, 1);
    EXPECT_EQ(find("c", scene), above);
}

TEST_F(NodePathTest, HiddenBranchesAreNeverShown) {
    Node* di = add(scene, "di");
    Node* agree = add(di, "agree");
    agree->setOpacity(0);  // transparent still counts as shown
    EXPECT_EQ(find("di/agree", scene), agree);
    di->setVisible(false);
    EXPECT_FALSE(NodePath::isShown(agree));
    EXPECT_EQ(find("di/agree", scene), nullptr);
    EXPECT_EQ(find("agree", scene), nullptr);
}

TEST_F(NodePathTest, TagsAndPicturesNameNodes) {
    Node* map = add(scene, "map");
    Node* step1 = add(map, "step", 1);
    Node* step3 = add(map, "step", 3);
    add(map, "xstep", 1);
    EXPECT_EQ(find("step#1", scene), step1);
    EXPECT_EQ(find("map/step#3", scene), step3);
    EXPECT_EQ(find("step#2", scene), nullptr);
    EXPECT_EQ(find("#3", scene), step3);

    Sprite* set = picture(map, "/game/assets/common/mainbtn_set_on.png");
    Sprite* bg = picture(scene, "/game/assets/ditu/bg.png");
    EXPECT_EQ(find("=mainbtn_set_on.png", scene), set);
    EXPECT_EQ(find("map/=mainbtn_set_on.png", scene), set);
    EXPECT_EQ(find("=ditu/bg.png", scene), bg);  // a picture keeps its own "/"
    EXPECT_EQ(find("=bg.png", scene), bg);
    EXPECT_EQ(find("=g.png", scene), nullptr);    // whole names only
    EXPECT_EQ(NodePath::pictureOf(set), "mainbtn_set_on.png");
    EXPECT_EQ(NodePath::pictureOf(bg), "ditu/bg.png");
    EXPECT_EQ(NodePath::pictureOf(map), "");
}

TEST_F(NodePathTest, TouchesGoToTheMiddleOfWhatIsShown) {
    Node* holder = Node::create();
    holder->setName("holder");
    holder->setPosition(100, 200);
    scene->addChild(holder);
    Node* box = add(holder, "box");
    box->setContentSize(Size(40, 20));
    box->setScale(2.f);
    box->setPosition(10, 10);
    // Scaled about its lower-left corner (anchor 0, 0): 80 x 40 from (110, 210).
    const Rect r = NodePath::windowBox(box);
    EXPECT_FLOAT_EQ(r.origin.x, 110.f);
    EXPECT_FLOAT_EQ(r.origin.y, 210.f);
    EXPECT_FLOAT_EQ(r.size.width, 80.f);
    EXPECT_FLOAT_EQ(r.size.height, 40.f);
    const Vec2 middle = NodePath::touchPoint(box);
    EXPECT_FLOAT_EQ(middle.x, 150.f);
    EXPECT_FLOAT_EQ(middle.y, 230.f);
    // The holder has no size of its own: the middle of its shown children.
    EXPECT_FLOAT_EQ(NodePath::touchPoint(holder).x, 150.f);
    EXPECT_FLOAT_EQ(NodePath::touchPoint(holder).y, 230.f);
}

TEST_F(NodePathTest, TheRunnerLooksInTheRunningScene) {
    Node* start = add(scene, "start");
    EXPECT_EQ(ScriptRunner::find("@start"), start);
    EXPECT_EQ(ScriptRunner::find("start"), start);
    EXPECT_EQ(ScriptRunner::find("@st//art"), nullptr);
}

}  // namespace
