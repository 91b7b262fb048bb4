// Cost of targets leaving the action manager: 20,000 nodes with one action
// each, (a) stopped one by one between frames, as a page that tears down its
// nodes does, and (b) all ending within one step. Also a churn frame: every
// frame a tenth of the targets end and as many new ones arrive. Reports the
// median over several runs, in ns per target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/Director.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Layer.h"

using namespace engine;

namespace {
constexpr int kTargets = 20000;
constexpr int kRuns = 7;
using Clock = std::chrono::steady_clock;

double ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

std::vector<Node*> makeNodes(Scene* scene, float duration) {
    std::vector<Node*> nodes;
    for (int i = 0; i < kTargets; ++i) {
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(DelayTime::create(duration));
        nodes.push_back(n);
    }
    return nodes;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

int main() {
    Director* director = Director::getInstance();
    std::vector<double> oneByOne, inAStep, churn;
    for (int run = 0; run < kRuns; ++run) {
        director->reset();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        std::vector<Node*> nodes = makeNodes(scene, 10.f);
        director->stepFrame();
        auto t0 = Clock::now();
        for (Node* n : nodes) n->stopAllActions();
        oneByOne.push_back(ns(t0, Clock::now()) / kTargets);

        // Every action ends in the same step.
        nodes = makeNodes(scene, 0.01f);
        t0 = Clock::now();
        director->stepFrame();
        inAStep.push_back(ns(t0, Clock::now()) / kTargets);

        // A tenth of the targets end each frame and as many arrive.
        constexpr int kWave = kTargets / 10;
        for (int i = 0; i < kTargets; ++i)
            nodes[static_cast<size_t>(i)]->runAction(DelayTime::create(static_cast<float>(i / kWave + 1) / 60.f));
        t0 = Clock::now();
        for (int frame = 0; frame < 10; ++frame) {
            director->stepFrame();
            for (int i = 0; i < kWave; ++i)
                nodes[static_cast<size_t>(frame * kWave + i)]->runAction(DelayTime::create(10.f / 60.f));
        }
        churn.push_back(ns(t0, Clock::now()) / 10 / kTargets);
        std::printf("run %d: %.1f / %.1f / %.1f ns\n", run + 1, oneByOne.back(), inAStep.back(), churn.back());
    }
    director->reset();
    std::printf("targets: %d, runs: %d (median shown)\n", kTargets, kRuns);
    std::printf("stopped one by one between frames: %.1f ns per target\n", median(oneByOne));
    std::printf("all ending in one step: %.1f ns per target\n", median(inAStep));
    std::printf("churn frame (a tenth leave, a tenth arrive): %.1f ns per target\n", median(churn));
    return 0;
}
