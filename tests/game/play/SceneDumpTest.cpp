// The dump's JSON shape: time, scene, every stored key with its kind's JSON
// type, the host calls in order, and the tree with every node's fields.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>

#include "ScratchDir.h"
#include "engine/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/storage/KeyValueStore.h"
#include "play/SceneDump.h"

using namespace engine;

namespace {

// Builds a small node tree and a few stored values, turns them into text with SceneDump::toJson,
// and parses that text back with RapidJSON to check it. Time, scene number, host calls and root
// node are handed in as arguments, while the store section comes from the KeyValueStore singleton
// that the fixture opens on a scratch folder. Director and store are shared by the whole process,
// so SetUp and TearDown reset the one and open or close the other around each test.
class SceneDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        ASSERT_FALSE(dir.empty());
        KeyValueStore::getInstance().open(dir);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        KeyValueStore::getInstance().close();
    }
    testsupport::ScratchDir scratch{"salon-dump"};
    // Members are built in the order they are declared, so scratch must stay above dir, which is
    // filled from it.
    const std::string dir = scratch.path();
};

// Checks one node object and then calls itself for each child, so a single call on the root covers
// the tree. Presence is asserted before a value is read, because RapidJSON's operator[] needs the
// member to exist. A failed ASSERT ends only the call it is in, not the test that called it.
void expectNodeShape(const rapidjson::Value& n) {
    ASSERT_TRUE(n.IsObject());
    for (const char* key : {"name", "class", "picture"}) {
        ASSERT_TRUE(n.HasMember(key)) << key;
        EXPECT_TRUE(n[key].IsString()) << key;
    }
    for (const char* key : {"visible", "shown"}) {
        ASSERT_TRUE(n.HasMember(key)) << key;
        EXPECT_TRUE(n[key].IsBool()) << key;
    }
    ASSERT_TRUE(n.HasMember("tag") && n["tag"].IsInt());
    ASSERT_TRUE(n.HasMember("opacity") && n["opacity"].IsInt());
    ASSERT_TRUE(n.HasMember("box") && n["box"].IsArray());
    ASSERT_EQ(n["box"].Size(), 4u);
    for (const auto& v : n["box"].GetArray()) EXPECT_TRUE(v.IsNumber());
    ASSERT_TRUE(n.HasMember("children") && n["children"].IsArray());
    for (const auto& child : n["children"].GetArray()) expectNodeShape(child);
}

TEST_F(SceneDumpTest, HoldsTimeSceneStoreCallsAndTree) {
    KeyValueStore::getInstance().setBool("yinsi_agree", true);
    KeyValueStore::getInstance().setInt("language", 2);
    KeyValueStore::getInstance().setBool("sound_flag", false);

    Scene* scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    Node* panel = Node::create();
    panel->setName("di");
    panel->setTag(4);
    panel->setPosition(10, 20);
    panel->setContentSize(Size(100, 50));
    scene->addChild(panel);
    Texture2D* texture = Texture2D::createWithImage(Image(30, 10, Color4B(0, 0, 255, 255)));
    texture->setPath("hei.png");
    Sprite* button = Sprite::createWithTexture(texture);
    button->setName("agree");
    button->setOpacity(128);
    panel->addChild(button);
    // Hides the panel but leaves the button's own flag alone, so the button must come out with
    // visible true and shown false.
    panel->setVisible(false);

    const std::string json = SceneDump::toJson(1.5, 3, {"getBannerHeight", "onApp:com.a"}, scene);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
    ASSERT_TRUE(doc.IsObject());
    EXPECT_DOUBLE_EQ(doc["time"].GetDouble(), 1.5);
    EXPECT_EQ(doc["scene"].GetInt(), 3);

    const auto& store = doc["store"];
    ASSERT_TRUE(store.IsObject());
    // Exactly the three keys set above: a key left over from another test would raise the count.
    EXPECT_EQ(store.MemberCount(), 3u);
    EXPECT_TRUE(store["yinsi_agree"].IsBool() && store["yinsi_agree"].GetBool());
    EXPECT_TRUE(store["sound_flag"].IsBool() && !store["sound_flag"].GetBool());
    EXPECT_TRUE(store["language"].IsInt() && store["language"].GetInt() == 2);

    const auto& calls = doc["host_calls"];
    ASSERT_TRUE(calls.IsArray());
    ASSERT_EQ(calls.Size(), 2u);
    EXPECT_STREQ(calls[0].GetString(), "getBannerHeight");
    EXPECT_STREQ(calls[1].GetString(), "onApp:com.a");

    const auto& tree = doc["tree"];
    expectNodeShape(tree);
    EXPECT_STREQ(tree["class"].GetString(), "engine::Scene");
    const auto& di = tree["children"][0];
    EXPECT_STREQ(di["name"].GetString(), "di");
    EXPECT_EQ(di["tag"].GetInt(), 4);
    EXPECT_FALSE(di["visible"].GetBool());
    // The box starts with the left edge and has the width at index 2: a panel at x 10 that is 100
    // wide gives 10 and 100.
    EXPECT_DOUBLE_EQ(di["box"][0].GetDouble(), 10.0);
    EXPECT_DOUBLE_EQ(di["box"][2].GetDouble(), 100.0);
    const auto& agree = di["children"][0];
    EXPECT_STREQ(agree["class"].GetString(), "engine::Sprite");
    EXPECT_TRUE(agree["visible"].GetBool());
    EXPECT_FALSE(agree["shown"].GetBool());  // inside the hidden panel
    EXPECT_EQ(agree["opacity"].GetInt(), 128);
    EXPECT_STREQ(agree["picture"].GetString(), "hei.png");
    // No size was set on the sprite; the 30 comes from the width of its 30 x 10 image.
    EXPECT_DOUBLE_EQ(agree["box"][2].GetDouble(), 30.0);
}

// A null scene still gives a complete document: "tree" is present as null, "store" is an object
// and "host_calls" an empty array.
TEST_F(SceneDumpTest, WithoutASceneTheTreeIsNull) {
    const std::string json = SceneDump::toJson(0.0, 0, {}, nullptr);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError());
    EXPECT_TRUE(doc["tree"].IsNull());
    EXPECT_TRUE(doc["store"].IsObject());
    EXPECT_EQ(doc["host_calls"].Size(), 0u);
}

}  // namespace
