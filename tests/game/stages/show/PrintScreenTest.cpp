// The saved picture: what the capture shows and leaves out (sampled on the
// written PNG), one file per capture with a host notice 0.3 s after each
// press, nothing written and nobody told without a place for the file, and
// a writer killed mid-file that leaves no torn PNG.
#include <signal.h>    // kill
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // fork, _exit

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "GameFixture.h"
#include "SkyPage.h"
#include "bridge/HostBridge.h"
#include "engine/base/Ref.h"
#include "core/TikoButtonLayer.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoUiLayer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "play/TestHost.h"
#include "stages/show/PrintScreenManager.h"
#include "stages/show/PrintScreenView.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const Color4B kMagenta(255, 0, 255, 255);
const Color4B kGreen(0, 200, 0, 255);

bool isMagenta(const Color4B& c) { return c.r > 200 && c.g < 60 && c.b > 200; }
bool isGreen(const Color4B& c) { return c.r < 60 && c.g > 150 && c.b < 60; }

// A solid square of side points at p under parent, named name.
Sprite* addSquare(Node* parent, const char* name, Color4B colour, Vec2 p, float side = 80.f) {
    Sprite* s = Sprite::createWithTexture(Texture2D::createWithImage(Image(8, 8, colour)));
    s->setScale(side / 8.f);
    s->setPosition(p);
    parent->addChild(s, 0, name);
    return s;
}

// The sky as the page of the show scene, with a green "girl" and magenta
// "save" and "lihua" in its UI node, as the show page has them.
class StandInShowPage : public SkyPage {
public:
    static StandInShowPage* create() { return finishCreate(new (std::nothrow) StandInShowPage()); }
    void onRun() override {
        SkyPage::onRun();
        Node* ui = Node::create();
        addChild(ui);
        setUINode(ui);
        addSquare(ui, "girl", kGreen, Vec2(300, 500));
        addSquare(ui, "save", kMagenta, Vec2(100, 150));
        addSquare(ui, "lihua", kMagenta, Vec2(100, 300));
    }
};

class PrintScreenTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        TestHost::Settings settings;
        settings.picturesDir = pictures.path();
        host = std::make_unique<TestHost>(settings);
        HostBridge::getInstance()->setHost(host.get());
    }
    void TearDown() override {
        PrintScreenManager::resetInstance();  // waits for a write still running
        HostBridge::getInstance()->setHost(nullptr);
        renderer.reset();
        GameFixture::TearDown();
    }
    // A window of w x h with the stand-in show page and a magenta square on the button layer.
    void openShowPage(int w, int h) {
        renderer = openShotRenderer(w, h);
        ASSERT_TRUE(renderer);
        open(float(w), float(h));
        TikoSceneTable::setTestBuilder([](CURRENTSCENE) -> Node* { return StandInShowPage::create(); });
        TikoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
        frames(1);
        page = dynamic_cast<TikoBaseView*>(TikoMainLayer::getInstance()->getUINode());
        ASSERT_TRUE(page);
        addSquare(TikoButtonLayer::getInstance(), "probe_button", kMagenta, Vec2(w - 100.f, h - 150.f));
    }
    PrintScreenView* openPopUp() {
        PrintScreenView* view = PrintScreenView::create();
        if (view) TikoUiLayer::getInstance()->addHideBannerUI(view);
        frames(1);
        return view;
    }
    std::vector<std::string> files() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(pictures.path()))
            if (entry.path().filename().string()[0] != '.') found.push_back(entry.path().string());  // not a temporary
        return found;
    }
    // Waits (wall time, not game time) until the worker has put a file in the folder and finished.
    bool waitForFile(size_t count = 1) const {
        PrintScreenManager::getInstance()->waitForWrite();
        for (int i = 0; i < 600 && files().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return files().size() >= count;
    }
    size_t notices() const { return host->countCalls("savePrintScreen"); }
    void pressPhoto(PrintScreenView* view) { tapNode(view->getUINode()->getChildByName("photo")); }

    testsupport::ScratchDir pictures{"salon-pictures"};
    std::unique_ptr<TestHost> host;
    std::unique_ptr<Renderer> renderer;
    TikoBaseView* page = nullptr;
};

TEST_F(PrintScreenTest, TheSavedPictureShowsThePageAndNoneOfTheButtons) {
    openShowPage(768, 1024);
    PrintScreenView* view = openPopUp();
    ASSERT_TRUE(view);
    EXPECT_TRUE(shown(page->getUINode()->getChildByName("save")));   // shown again after the capture
    EXPECT_TRUE(shown(page->getUINode()->getChildByName("lihua")));
    EXPECT_FALSE(TikoEffectLayer::getInstance()->isVisible());       // hidden while the pop-up is up
    pressPhoto(view);
    ASSERT_TRUE(waitForFile());
    Image saved;
    ASSERT_TRUE(saved.loadFromFile(files().front()));
    ASSERT_EQ(saved.getWidth(), 768);
    ASSERT_EQ(saved.getHeight(), 1024);
    EXPECT_TRUE(isGreen(shotPixel(saved, 300, 500)));
    for (Vec2 p : {Vec2(100, 150), Vec2(100, 300), Vec2(668, 874)}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_FALSE(isMagenta(shotPixel(saved, int(p.x), int(p.y))));
        EXPECT_FALSE(isClear(shotPixel(saved, int(p.x), int(p.y))));  // the sky is there instead
    }
    WeakPtr<Node> open(view);
    tapNode(view->getUINode()->getChildByName("close"));
    frames(2);
    EXPECT_FALSE(open.get());
    EXPECT_TRUE(TikoEffectLayer::getInstance()->isVisible());
}

TEST_F(PrintScreenTest, TwoPressesWriteOneFileAndTellTheHostTwiceEachAfterItsPress) {
    openShowPage(768, 1024);
    PrintScreenView* view = openPopUp();
    ASSERT_TRUE(view);
    pressPhoto(view);
    advance(0.25f);
    EXPECT_EQ(notices(), 0u);
    ASSERT_TRUE(waitForFile());
    advance(0.06f);
    EXPECT_EQ(notices(), 1u);
    pressPhoto(view);
    advance(0.28f);
    EXPECT_EQ(notices(), 1u);
    advance(0.03f);
    EXPECT_EQ(notices(), 2u);
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(host->countCalls("getSDPictures"), 1u);
    EXPECT_TRUE(view->getParent());  // the pop-up stays open after "photo"
}

TEST_F(PrintScreenTest, APressWhileTheFileIsWrittenWaitsForItAndWritesNothingMore) {
    openShowPage(1080, 2400);  // a big picture, so the second press comes while it is written
    PrintScreenView* view = openPopUp();
    ASSERT_TRUE(view);
    pressPhoto(view);
    pressPhoto(view);
    ASSERT_TRUE(waitForFile());
    for (int i = 0; i < 300 && notices() < 2; ++i) {
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(notices(), 2u);
    EXPECT_EQ(files().size(), 1u);
    EXPECT_EQ(host->countCalls("getSDPictures"), 1u);
    // A new opening takes a new picture, which is written again.
    tapNode(view->getUINode()->getChildByName("close"));
    frames(2);
    PrintScreenView* again = openPopUp();
    ASSERT_TRUE(again);
    pressPhoto(again);
    EXPECT_TRUE(waitForFile(2));
}

TEST_F(PrintScreenTest, WithoutAPlaceForTheFileNothingIsWrittenAndNobodyIsTold) {
    struct Case {
        const char* name;
        std::function<void(TestHost&)> script;
    };
    const Case cases[] = {
        {"empty path", [](TestHost& h) { h.setAnswer("getSDPictures", ""); }},
        {"no getSDPictures", [](TestHost& h) { h.setMissing("getSDPictures"); }},
        {"a folder that is not there", [](TestHost& h) { h.setAnswer("getSDPictures", "/nonexistent-salon/x.png"); }},
    };
    openShowPage(768, 1024);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host->clearCalls();
        host->clearAnswer("getSDPictures");
        host->setMissing("getSDPictures", false);
        c.script(*host);
        PrintScreenView* view = openPopUp();
        ASSERT_TRUE(view);
        pressPhoto(view);
        PrintScreenManager::getInstance()->waitForWrite();
        advance(1.f);
        EXPECT_EQ(notices(), 0u);
        EXPECT_TRUE(files().empty());
        TikoUiLayer::getInstance()->removeHideBannerUI(view);
        frames(1);
    }
}

// One window shape per run: the pop-up's buttons keep their proportions, a
// shot of it is saved for looking at, and the file decodes at the window's size.
class PrintScreenShapeTest : public PrintScreenTest, public testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(PrintScreenShapeTest, TheFileHasTheWindowsSizeAndThePopUpFitsTheShape) {
    const auto [w, h] = GetParam();
    fs::create_directories(SALON_SHOT_DIR);
    openShowPage(w, h);
    PrintScreenView* view = openPopUp();
    ASSERT_TRUE(view);
    Node* photo = view->getUINode()->getChildByName("photo");
    EXPECT_NEAR(photo->getScaleX() * view->getUINode()->getScaleX(),
                photo->getScaleY() * view->getUINode()->getScaleY(), 1e-3f);  // not stretched
    EXPECT_FALSE(shown(view->getUINode()->getChildByName("email")));
    takeShot(*renderer, scene,
             std::string(SALON_SHOT_DIR) + "/printscreen_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    pressPhoto(view);
    ASSERT_TRUE(waitForFile());
    Image saved;
    ASSERT_TRUE(saved.loadFromFile(files().front()));
    EXPECT_EQ(saved.getWidth(), w);
    EXPECT_EQ(saved.getHeight(), h);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PrintScreenShapeTest,
                         testing::Values(std::pair{768, 1024}, std::pair{1080, 2400}, std::pair{1024, 1024}));

// A real child process writes a big picture over the kept one again and again
// and is killed at different moments: the kept file is a whole picture after
// every kill, and a first write killed early leaves no file at all. The
// temporaries the kills cut off are cleared by the next write, and nothing
// else of the folder's.
TEST_F(PrintScreenTest, AWriterKilledMidFileLeavesNoTornPicture) {
    Image noise(1080, 2400);
    unsigned seed = 7;
    for (int y = 0; y < noise.getHeight(); ++y)
        for (int x = 0; x < noise.getWidth(); ++x) {
            seed = seed * 1103515245u + 12345u;
            noise.setPixel(x, y, Color4B(seed >> 24, seed >> 16, seed >> 8, 255));  // barely compresses
        }
    const std::string target = pictures.file("kept.png");
    const std::vector<std::string> notOurs = {".nomedia", ".thumb.png.tmp", ".holiday.jpg.a1b2c3"};
    for (const std::string& name : notOurs) std::ofstream(pictures.file(name)).put('x');
    for (int delayMs : {0, 5, 40, 90, 160, 260}) {
        SCOPED_TRACE(delayMs);
        if (delayMs == 0) fs::remove(target);  // the first case: killed during the first write
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) PrintScreenManager::writePngWhole(noise, target);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        if (delayMs == 0) {
            Image first;  // none yet, or a whole one
            EXPECT_TRUE(!fs::exists(target) || (first.loadFromFile(target) && first.getHeight() == 2400));
            EXPECT_TRUE(PrintScreenManager::writePngWhole(noise, target));  // what the later kills overwrite
            continue;
        }
        Image back;
        ASSERT_TRUE(back.loadFromFile(target));
        EXPECT_EQ(back.getWidth(), 1080);
        EXPECT_EQ(back.getHeight(), 2400);
        EXPECT_EQ(back.getPixel(1079, 2399).r, noise.getPixel(1079, 2399).r);  // the last row is there
    }
    ASSERT_TRUE(PrintScreenManager::writePngWhole(noise, pictures.file("next.png")));
    std::vector<std::string> hidden;
    for (const auto& entry : fs::directory_iterator(pictures.path()))
        if (entry.path().filename().string()[0] == '.') hidden.push_back(entry.path().filename().string());
    std::sort(hidden.begin(), hidden.end());
    std::vector<std::string> expected = notOurs;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(hidden, expected);
}

}  // namespace
