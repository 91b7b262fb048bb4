// Desktop launcher. For now it runs a small demo scene through the engine's
// frame loop and reports what it did.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Director.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

int main(int argc, char** argv) {
    int frames = 180;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) frames = std::atoi(argv[++i]);

    Director* director = Director::getInstance();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::create();
        s->setPosition(Vec2(40.f * i, 100.f));
        s->runAction(RepeatForever::create(
            Sequence::create(EaseBackOut::create(MoveBy::create(0.5f, Vec2(0, 200))), MoveBy::create(0.5f, Vec2(0, -200)))));
        scene->addChild(s);
    }
    for (int i = 0; i < frames; ++i) director->stepFrame();
    std::printf("demo: %d frames stepped, %zu sprites on stage; drawing arrives with the renderer\n", frames,
                scene->getChildrenCount());
    director->reset();
    return 0;
}
