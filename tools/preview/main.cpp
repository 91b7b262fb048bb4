// salon-preview FILE [--size WxH] [--at SECONDS] [--loop] [--no-fit]
//               [--assets DIR]... [--background RRGGBB] --shot OUT.png
//
// Renders one layout file at a moment of its timeline, offscreen, into a PNG.
// A FILE ending in "_ske.json" is a DragonBones skeleton instead: its
// "_tex.json" atlas is taken from next to it, the first animation plays from
// the start and the armature stands in the middle of the window.
// The layout is fitted into the window the way pages fit their content
// (uniform scale so the whole canvas shows, centred) unless --no-fit.
// Time runs through the director in 1/60 s frames, so nested timelines,
// labels and skeletons move exactly as they would in the game.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>  // lround for the frame count
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/SearchFolders.h"
#include "engine/Director.h"
#include "engine/actions/Action.h"
#include "engine/base/AppIdentity.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {

struct Options {
    std::string file;
    int width = 768;
    int height = 1024;
    double at = 0.0;
    bool loop = false;
    bool fit = true;
    std::vector<std::string> assets;
    Color4B background{40, 40, 48, 255};
    std::string shot;
};

int usage() {
    std::fprintf(stderr,
                 "usage: salon-preview FILE [--size WxH] [--at SECONDS] [--loop] [--no-fit]\n"
                 "                     [--assets DIR]... [--background RRGGBB] --shot OUT.png\n");
    return 2;
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width <= 0 || o.height <= 0 ||
                o.width > 8192 || o.height > 8192)
                return false;
        } else if (a == "--at" && hasValue) {
            char* end = nullptr;
            o.at = std::strtod(argv[++i], &end);
            if (!end || *end || !(o.at >= 0.0) || o.at > 3600.0) return false;
        } else if (a == "--loop") {
            o.loop = true;
        } else if (a == "--no-fit") {
            o.fit = false;
        } else if (a == "--assets" && hasValue) {
            o.assets.push_back(argv[++i]);
        } else if (a == "--background" && hasValue) {
            const unsigned long rgb = std::strtoul(argv[++i], nullptr, 16);
            o.background = Color4B(uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 255);
        } else if (a == "--shot" && hasValue) {
            o.shot = argv[++i];
        } else if (!a.empty() && a[0] != '-' && o.file.empty()) {
            o.file = a;
        } else {
            return false;
        }
    }
    return !o.file.empty() && !o.shot.empty();
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The layout, fitted and centred, with its timeline running from frame 0.
bool buildLayout(Scene* scene, const Options& o) {
    LayoutTimeline* timeline = nullptr;
    Node* root = LayoutReader::createNode(o.file, &timeline);
    if (root->getChildrenCount() == 0) std::fprintf(stderr, "salon-preview: %s shows nothing\n", o.file.c_str());
    const Size design = root->getContentSize();
    if (o.fit && design.width > 0.f && design.height > 0.f) {
        const float s = std::min(o.width / design.width, o.height / design.height);
        root->setScale(s);
        root->setPosition((o.width - design.width * s) / 2.f, (o.height - design.height * s) / 2.f);
    }
    if (timeline) {
        std::printf("timeline: %d frames at %g fps (%.3f s)%s\n", timeline->getDurationFrames(),
                    timeline->getFrameRate(), timeline->getDuration(), o.loop ? ", looping" : "");
        Action* action = LayoutReader::createTimelineAction(timeline, o.loop);
        action->setTag(1101);
        root->runAction(action);
    }
    scene->addChild(root);
    return true;
}

bool buildSkeleton(Scene* scene, const Options& o) {
    const std::string tex = o.file.substr(0, o.file.size() - std::string("_ske.json").size()) + "_tex.json";
    ArmatureNode* armature = ArmatureNode::create(o.file, tex);
    if (armature->isEmpty()) std::fprintf(stderr, "salon-preview: %s shows nothing\n", o.file.c_str());
    armature->setPosition(o.width / 2.f, o.height / 2.f);
    const std::vector<std::string> names = armature->getAnimationNames();
    if (!names.empty()) {
        armature->play(names[0], o.loop ? 0 : -1);
        std::printf("animation: %s\n", names[0].c_str());
    }
    scene->addChild(armature);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) return usage();

    FileUtils& files = FileUtils::getInstance();
    files.addSearchPath(folderOf(o.file));
    for (const std::string& dir : o.assets) files.addSearchPath(dir);
    // After them, the game's own tree next to this tool, with its search paths,
    // so a name such as "ditu.csb" or "dragonbone/kc_an1/kc_an1_ske.json" just works.
    const std::string tree = folderOf(argv[0]) + "/assets";
    files.addSearchPath(tree);
    for (const char* dir : kAssetSearchFolders) files.addSearchPath(tree + "/" + dir);

    engine::AppIdentity app;  // the game's variable still forces the software renderer here
    app.windowTitle = "salon-preview";
    app.softwareRendererVariable = "SALON_SOFTWARE_RENDERER";
    engine::setAppIdentity(app);
    RendererOptions ro;
    ro.width = o.width;
    ro.height = o.height;
    ro.headless = true;
    ro.highDpi = false;
    std::unique_ptr<Renderer> renderer = Renderer::create(ro);
    if (!renderer) {
        std::fprintf(stderr, "salon-preview: no renderer could be opened\n");
        return 1;
    }
    renderer->setClearColor(o.background);
    Director* director = Director::getInstance();
    director->setWinSize(Size(float(o.width), float(o.height)));
    director->setRenderer(renderer.get());

    Scene* scene = Scene::create();
    director->runWithScene(scene);
    if (endsWith(o.file, "_ske.json"))
        buildSkeleton(scene, o);
    else
        buildLayout(scene, o);

    // Frame 0 is on screen once the first frame has run; each further frame is 1/60 s.
    director->stepFrame(0.f);
    const long frames = std::lround(o.at * 60.0);
    for (long i = 0; i < frames; ++i) director->stepFrame(Director::kFrameTime);

    const bool saved = renderer->saveFrame(o.shot);
    if (saved) std::printf("saved %s (%dx%d, %.3f s) on %s\n", o.shot.c_str(), o.width, o.height, frames / 60.0,
                           renderer->getName().c_str());

    director->setRenderer(nullptr);
    director->reset();
    TextureCache::getInstance().removeAllTextures();
    AutoreleasePool::getInstance().drain();
    renderer.reset();
    SDL_Quit();
    return saved ? 0 : 1;
}
