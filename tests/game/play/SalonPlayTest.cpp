// The salon played end to end from the map, as a child would: free play,
// every tool by its working tip, one item of every list, confirm, the hair
// spray, Next and the show page, where the girl is dragged, turned and saved
// as a picture; at three window shapes, from one script written in node
// paths and design-point offsets.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DriverFixture.h"
#include "ScratchDir.h"
#include "engine/render/Image.h"
#include "stages/show/PrintScreenManager.h"
#include "state/TikoData.h"

namespace {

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
        EXPECT_EQ(driver.host().countCalls("savePrintScreen"), 1u);
        driver.stop();
    }
}

}  // namespace
