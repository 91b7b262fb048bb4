// The wash stage's layouts: the girl's layers, the strands in tagged pairs,
// the foam, the leaves and bugs in her hair, and the paged tool shelf with its
// nine tools, their shadows, the plate and the swipe area.
#include "GameFixture.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/TikoReaderManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"

namespace {

using engine::Node;

// Reads the layout files directly, without opening a page. The resource root must be set before
// load() is called, and the window size matches the one load() passes on.
class WashLayoutTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::FileUtils::getInstance().setResourceRoot(SALON_ASSET_TREE);
        director()->setWinSize(engine::Size(768, 1024));
    }
    // An autoreleased tree, alive until the next frame drains the pool.
    static Node* load(const std::string& file) {
        return TikoReaderManager::getNodeFromStudio(file, ALIGN_NONE, SCALE_NONE, 768, 1024);
    }
    // Looks at direct children and keeps their order. A null parent gives an empty list, so a
    // missing node ends in a failed expectation and not a crash.
    static std::vector<Node*> named(Node* parent, const std::string& name) {
        std::vector<Node*> out;
        if (parent)
            for (Node* c : parent->getChildren())
                if (c->getName() == name) out.push_back(c);
        return out;
    }
    // Returns null for no match and also for several, so a non-null result proves the name is
    // unique under that parent.
    static Node* one(Node* parent, const std::string& name) {
        const auto all = named(parent, name);
        return all.size() == 1 ? all.front() : nullptr;
    }
    // A picture that loaded has a size.
    static bool drawn(Node* n) { return n && n->getContentSize().width > 1.f && n->getContentSize().height > 1.f; }
};

TEST_F(WashLayoutTest, BackdropIsOnePicture) {
    EXPECT_TRUE(drawn(one(load("1_bj.csb"), "bg")));
}

TEST_F(WashLayoutTest, GirlHasEveryHairLayerAndStartsInTheUntidyState) {
    Node* ui = load("1.csb");
    Node* ren = one(ui, "ren");
    ASSERT_TRUE(drawn(ren));
    EXPECT_TRUE(drawn(one(ren, "yanpi")));
    for (const char* family : {"faqian_", "fahou_"}) {
        for (int state = 1; state <= 3; ++state) {
            Node* layer = one(ui, family + std::to_string(state));
            ASSERT_TRUE(drawn(layer)) << family << state;
            // Layers 2 and 3 may start nearly transparent but not at 0; layer 1 of both families
            // must start fully opaque, as checked after the loop.
            EXPECT_GE(layer->getOpacity(), 1) << "a gone layer stays hit-testable";
        }
        EXPECT_EQ(one(ui, family + std::string("1"))->getOpacity(), 255);
    }
    // back hair under the girl, front hair over her
    const auto& kids = ui->getChildren();
    // Gives the index among the children, which decides what is drawn on top among equals in z
    // order. The -1 for a missing name would pass the first comparison below, but the assertions
    // above have already established that these nodes exist.
    auto at = [&](const char* name) {
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i]->getName() == name) return static_cast<int>(i);
        return -1;
    };
    EXPECT_LT(at("fahou_3"), at("ren"));
    EXPECT_GT(at("faqian_1"), at("ren"));
}

TEST_F(WashLayoutTest, StrandsComeInTaggedPairsAtOnePlace) {
    Node* luanfa = one(load("1.csb"), "luanfa");
    ASSERT_NE(luanfa, nullptr);
    const auto longs = named(luanfa, "luanfa_chang");
    const auto shorts = named(luanfa, "luanfa_duan");
    EXPECT_GE(longs.size(), 6u);
    // Equal counts, distinct tags on the long strands and exactly one twin for each together prove
    // a one-to-one pairing, with no short strand left over.
    ASSERT_EQ(longs.size(), shorts.size());
    std::set<int> tags;
    for (Node* l : longs) {
        EXPECT_TRUE(tags.insert(l->getTag()).second) << "tag " << l->getTag() << " used twice";
        EXPECT_TRUE(l->isVisible());
        EXPECT_EQ(l->getOpacity(), 255);
        int twins = 0;
        for (Node* s : shorts) {
            if (s->getTag() != l->getTag()) continue;
            ++twins;
            // A strand starts with its long picture shown and its short one hidden. Both share the
            // exact position, so switching between them does not shift the strand.
            EXPECT_FALSE(s->isVisible());
            EXPECT_EQ(s->getPosition().x, l->getPosition().x);
            EXPECT_EQ(s->getPosition().y, l->getPosition().y);
        }
        EXPECT_EQ(twins, 1) << "tag " << l->getTag();
    }
}

TEST_F(WashLayoutTest, FoamLeavesAndBugsAreThere) {
    Node* ui = load("1.csb");
    Node* foam = one(ui, "paopao");
    ASSERT_NE(foam, nullptr);
    // The counts here are minimums, so the artwork may gain bubbles, leaves or bugs without
    // breaking the test.
    EXPECT_GE(foam->getChildren().size(), 12u);
    for (Node* b : foam->getChildren()) EXPECT_TRUE(drawn(b));
    EXPECT_GE(named(ui, "shuye").size(), 4u);
    EXPECT_GE(named(ui, "chongzi").size(), 3u);
    // The tweezers put a dropped catch back by name and tag, and only over the hair.
    const engine::Rect hair = one(ui, "fahou_1")->getBoundingBox();
    // Keyed by name and tag together: a leaf and a bug may share tag 1, but two leaves may not.
    std::set<std::pair<std::string, int>> seen;
    for (const char* name : {"shuye", "chongzi"})
        for (Node* n : named(ui, name)) {
            EXPECT_TRUE(drawn(n));
            EXPECT_TRUE(seen.insert({name, n->getTag()}).second) << name << " tag " << n->getTag();
            // The box and the position are both in the coordinates of ui, the common parent, so
            // they compare directly. It is the node's position that must lie in the hair's box,
            // not its whole picture.
            EXPECT_TRUE(hair.containsPoint(n->getPosition())) << name << " tag " << n->getTag();
        }
}

TEST_F(WashLayoutTest, ShelfHoldsNineToolsInWashingOrderWithShadows) {
    Node* ui = load("1_ui.csb");
    EXPECT_TRUE(drawn(one(ui, "bg")));
    EXPECT_TRUE(drawn(one(ui, "panzi")));
    Node* tool = one(ui, "tool");
    ASSERT_NE(tool, nullptr);
    // Listed left to right on each page, with the tag each tool must carry. Tags need not rise
    // with position: the first page reads 0, 2, 1.
    const std::vector<std::vector<std::pair<std::string, int>>> pages = {
        {{"niezi", 0}, {"pentou1", 2}, {"xifashui", 1}},
        {{"hufasu", 3}, {"pentou2", 4}, {"chuifengji", 5}},
        {{"jiandao", 6}, {"shuzi", 7}, {"yingyangji", 8}}};
    for (size_t p = 0; p < pages.size(); ++p) {
        Node* page = one(tool, "tool" + std::to_string(p + 1));
        ASSERT_NE(page, nullptr) << p + 1;
        // Pages stand one window width apart, at x = 0, 768 and 1536.
        EXPECT_EQ(page->getPosition().x, 768.f * p);
        // Starts afresh for each page because tool positions are relative to their page; -1 lets
        // the first tool stand at x = 0.
        float lastX = -1.f;
        for (const auto& [name, tag] : pages[p]) {
            Node* t = one(page, name);
            ASSERT_TRUE(drawn(t)) << name;
            EXPECT_EQ(t->getTag(), tag) << name;
            EXPECT_GT(t->getPosition().x, lastX) << name << " stands left to right";
            lastX = t->getPosition().x;
            int shadows = 0;
            // A shadow belongs to the tool with the same tag, so exactly one on the page must
            // match; the comparison adds 1 or 0.
            for (Node* s : named(page, "yingzi")) shadows += s->getTag() == tag;
            EXPECT_EQ(shadows, 1) << name;
        }
        // nothing else on the page but shadows and scenery
        for (Node* c : page->getChildren()) {
            const std::string& n = c->getName();
            bool known = n == "yingzi" || n == "noclick";
            // Accepts the tools of this page alone, so a tool placed on the wrong page fails here
            // as well as a stray node.
            for (const auto& entry : pages[p]) known = known || n == entry.first;
            EXPECT_TRUE(known) << n;
        }
    }
}

}  // namespace
