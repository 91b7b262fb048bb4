// The salon played end to end from the map, as a child would: free play,
// every tool by its working tip, one item of every list, confirm, the hair
// spray, Next and the show page, where the girl is dragged, turned and saved
// as a picture; at three window shapes, from one script written in node
// paths and design-point offsets. The saved picture is checked by its pixels:
// the styled girl is in it where she stands, the buttons are not.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "DriverFixture.h"
#include "ScratchDir.h"
#include "Shots.h"
#include "core/TikoButtonLayer.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "stages/show/PrintScreenManager.h"
#include "state/TikoData.h"

namespace {

using engine::Color4B;
using engine::Node;
using engine::Sprite;

// Of a grid of points where sprite's own picture is opaque, the share at
// which the saved picture has the sprite's own colour there (the picture
// drawn at that spot, not something over it); -1 with no opaque point in the
// window. The sprites checked are drawn untinted, at full opacity.
double shareShown(const engine::Image& saved, Node* node) {
    auto* sprite = dynamic_cast<Sprite*>(node);
    engine::Texture2D* texture = sprite ? sprite->getTexture() : nullptr;
    if (!texture || texture->getImage().empty()) return -1;
    const engine::Image& picture = texture->getImage();
    const engine::Size size = sprite->getContentSize();
    int opaque = 0, same = 0;
    const int n = 16;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const int u = (2 * i + 1) * picture.getWidth() / (2 * n), v = (2 * j + 1) * picture.getHeight() / (2 * n);
            const Color4B want = picture.getPixel(u, v);
            if (want.a < 255) continue;
            const float x = (u + 0.5f) * size.width / picture.getWidth();
            const float y = size.height - (v + 0.5f) * size.height / picture.getHeight();
            const engine::Vec2 at = sprite->convertToWorldSpace(engine::Vec2(x, y));
            if (at.x < 0 || at.y < 0 || at.x >= saved.getWidth() || at.y >= saved.getHeight()) continue;
            ++opaque;
            const Color4B got = shotPixel(saved, int(at.x), int(at.y));
            same += std::abs(got.r - want.r) + std::abs(got.g - want.g) + std::abs(got.b - want.b) <= 36;
        }
    return opaque ? double(same) / opaque : -1;
}

// The shown sprites of a tree, the root too.
void shownSprites(Node* node, std::vector<Node*>& out) {
    if (!node || !node->isVisible()) return;
    if (dynamic_cast<Sprite*>(node)) out.push_back(node);
    for (Node* child : node->getChildren()) shownSprites(child, out);
}

// The saved picture shows the girl as the page shows her after the play (the
// pop-up is closed, nothing has moved since "save"): her body, her golden
// front hair and her dress, and none of "save", "lihua" or the button layer.
void expectTheStyledGirlAndNoButtons(GameDriver& driver, const engine::Image& saved) {
    Node* girl = driver.find("@girl");
    ASSERT_TRUE(girl);
    EXPECT_LT(girl->getScaleX(), 0.f) << "the play turned her";
    std::vector<Node*> hair;
    for (Node* layer : girl->getChildren())
        if (layer->getName() == "toufa") shownSprites(layer, hair);
    ASSERT_FALSE(hair.empty());
    int golden = 0;
    for (Node* strand : hair) {
        auto* sprite = dynamic_cast<Sprite*>(strand);
        const std::string& file = sprite->getTexture()->getPath();
        if (strand->getTag() != 1) continue;  // part 1, dyed golden: its picture is the golden one
        ++golden;
        EXPECT_NE(file.find("zhi2.png"), std::string::npos) << file;
        EXPECT_GT(shareShown(saved, strand), 0.5) << file;
    }
    EXPECT_EQ(golden, 1) << "one length of part 1 shown";
    Node* dress = driver.find("@girl/yifu");
    ASSERT_TRUE(dress && !dress->getChildren().empty());
    EXPECT_GT(shareShown(saved, dress->getChildren().front()), 0.6) << "the dress";
    EXPECT_GT(shareShown(saved, driver.find("@girl/ren")), 0.3) << "the body, under her hair and dress";

    std::vector<Node*> buttons;
    shownSprites(driver.find("@save"), buttons);
    shownSprites(driver.find("@lihua"), buttons);
    shownSprites(TikoButtonLayer::getInstance(), buttons);
    ASSERT_GE(buttons.size(), 3u) << "save, lihua and some of the button layer";
    for (Node* button : buttons) {
        const double share = shareShown(saved, button);
        if (share >= 0) EXPECT_LT(share, 0.25) << button->getName();
    }
}

class SalonPlayTest : public DriverFixture {};

TEST_F(SalonPlayTest, AFreePlayOfEveryToolAndListEndsOnTheShowPage) {
    std::ifstream in(SALON_SALON_SCRIPT);
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    ASSERT_FALSE(script.empty());
    const testsupport::ScratchDir shots{"salon-play"};
    const struct {
        int width, height, safeTop;
    } windows[] = {{768, 1024, 0}, {1080, 2400, 80}, {1024, 1024, 0}};
    for (const auto& w : windows) {
        SCOPED_TRACE(std::to_string(w.width) + "x" + std::to_string(w.height));
        GameDriver::Options o = options(true);
        o.width = w.width;
        o.height = w.height;
        o.safeTop = w.safeTop;
        const testsupport::ScratchDir pictures{"salon-play-pictures"};
        o.host.picturesDir = pictures.path();
        ASSERT_TRUE(driver.start(o));
        driver.runner().setOutputDir(shots.path() + "/" + std::to_string(w.width) + "x" + std::to_string(w.height));
        play(script);
        EXPECT_EQ(driver.scene(), 7);

        // Everything the play set, and nothing it did not.
        TikoData* d = TikoData::getInstance();
        EXPECT_EQ(d->getSelectModel(), 0);
        EXPECT_EQ(d->getSelectRole(), 1) << "skin 1 from the list, over girl 2 of the role page";
        EXPECT_EQ(d->getDressLianYiQun(), 2);
        EXPECT_EQ(d->getDressTouShi(), 1);
        EXPECT_EQ(d->getDressXiangLian(), 2);
        EXPECT_EQ(d->getDressErHuan(), 2);
        EXPECT_EQ(d->getYanSe(), 2);
        const int lengths[5] = {2, 3, 3, 3, 3};  // part 1: cut, cut, grown; part 2: grown while long
        const int styles[5] = {1, 1, 1, 2, 3};   // straightened part 3, big curls on 4, small on 5
        const int colours[5] = {2, 1, 1, 1, 1};  // part 1 dyed golden
        for (int p = 1; p <= 5; ++p) {
            SCOPED_TRACE(p);
            const TOUFA_PART part = d->getToufaPart(p);
            EXPECT_EQ(part.changDu, lengths[p - 1]);
            EXPECT_EQ(part.yangShi, styles[p - 1]);
            EXPECT_EQ(part.yanSe, colours[p - 1]);
        }
        EXPECT_EQ(d->getSaveFace(), nullptr) << "free play takes no snapshot";

        // The saved picture: one file of the window's size, and the host told of it.
        PrintScreenManager::getInstance()->waitForWrite();
        driver.advance(0.5f);
        std::vector<std::string> saved;
        for (const auto& entry : std::filesystem::directory_iterator(pictures.path()))
            saved.push_back(entry.path().string());
        ASSERT_EQ(saved.size(), 1u);
        engine::Image picture;
        ASSERT_TRUE(picture.loadFromFile(saved.front()));
        EXPECT_EQ(picture.getWidth(), w.width);
        EXPECT_EQ(picture.getHeight(), w.height);
        expectTheStyledGirlAndNoButtons(driver, picture);
        EXPECT_EQ(driver.host().countCalls("savePrintScreen"), 1u);
        driver.stop();
    }
}

}  // namespace
