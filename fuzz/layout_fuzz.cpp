// Feeds arbitrary bytes to the layout reader as a layout document, then plays
// whatever timeline it produced at a few moments and draws the tree into a
// queue that checks every index it is handed. Nothing may crash, leak or overflow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Director.h"
#include "engine/actions/Action.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/formats/LayoutTimeline.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

namespace {
void setUpOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::setLogSink([](const std::string&) {});
    // Every picture that exists decodes as a small texture.
    engine::TextureCache::getInstance().setLoader([](const std::string&) { return engine::Texture2D::create(8, 8); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setUpOnce();
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::LayoutTimeline* timeline = nullptr;
    engine::Node* root = engine::LayoutReader::createNodeFromString(text, "fuzz.csb", &timeline);
    if (timeline) {
        const double frames[] = {0.0, 0.5, 1.0, 7.25, timeline->getDurationFrames() * 0.5,
                                 static_cast<double>(timeline->getDurationFrames()), 1e9};
        for (double f : frames) timeline->applyFrame(f);
        root->runAction(engine::LayoutReader::createTimelineAction(timeline, true));
    }
    fuzzsupport::CheckingQueue queue;
    root->visit(queue, engine::AffineTransform(), 255, engine::Color3B::WHITE);
    root->getBoundingBox();
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
