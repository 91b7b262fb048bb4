// Feeds arbitrary bytes to the DragonBones reader: the skeleton document, then
// (after a line "--atlas--") the atlas document. Whatever loads is played at a
// few moments and drawn into a queue that checks every index it is handed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/dragonbones/ArmatureNode.h"
#include "engine/dragonbones/DragonBonesFactory.h"
#include "engine/scene/Texture2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::setLogSink([](const std::string&) {}), true);
    (void)quiet;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string marker = "\n--atlas--\n";
    const size_t cut = input.find(marker);
    const std::string skeleton = input.substr(0, cut);
    const std::string atlas = cut == std::string::npos ? std::string() : input.substr(cut + marker.size());

    engine::DragonBonesFactory factory;
    factory.parseSkeletonData(skeleton, "fuzz_ske.json");
    engine::Texture2D* texture = engine::Texture2D::create(64, 64);
    if (!atlas.empty()) factory.parseTextureAtlasData(atlas, "fuzz_tex.json", texture);
    fuzzsupport::CheckingQueue queue;
    for (const std::string& name : factory.getArmatureNames()) {
        engine::ArmatureNode* node = factory.buildArmatureNode(name);
        if (!node) continue;
        int played = 0;
        for (const std::string& anim : node->getAnimationNames()) {
            if (++played > 4) break;
            node->play(anim, static_cast<int>(size % 3));
            const float steps[] = {0.f, 1.f / 60, 0.37f, 1.f, 2.5f, 1e6f};
            for (float dt : steps) {
                node->advanceTime(dt);
                node->visit(queue, engine::AffineTransform(), 255, engine::Color3B::WHITE);
            }
        }
        node->visit(queue, engine::AffineTransform(), 255, engine::Color3B::WHITE);
    }
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
