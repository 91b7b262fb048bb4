// The random player; see RandomPlayer.h.
#include "play/RandomPlayer.h"

#include <algorithm>
#include <cstdio>  // snprintf: points written the way the parser reads them
#include <functional>

#include "core/LoadingView.h"
#include "core/TikoBaseView.h"
#include "core/TikoEffectLayer.h"
#include "core/TikoMainLayer.h"
#include "core/TikoScreenManager.h"
#include "core/TikoUIView.h"
#include "core/TikoUiLayer.h"
#include "core/TouchArea.h"
#include "engine/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/MenuItem.h"
#include "play/NodePath.h"
#include "play/SceneDump.h"
#include "play/ScriptRunner.h"

using namespace engine;

namespace {

// The script words of every host callback; app-list takes a list as well.
constexpr const char* kHostEvents[] = {"splash-close",       "banner-loaded",    "banner-closed",
                                       "reward-loaded",      "reward-complete",  "reward-closed",
                                       "interstitial-loaded", "interstitial-complete", "app-list"};

// What a host answers to a call of the game, and how often: the first
// answer with probability first, else the second with second; else none.
struct HostReply {
    const char* call;
    const char* answer;
    float first;
    const char* other;
    float second;
    float minDelay, maxDelay;  // game seconds
};
constexpr HostReply kHostReplies[] = {
    {"showSplash", "splash-close", 0.95f, nullptr, 0.f, 0.3f, 3.f},
    {"showRewardVideo", "reward-complete", 0.6f, "reward-closed", 0.75f, 1.f, 6.f},
    {"showInterstitial", "interstitial-complete", 0.85f, nullptr, 0.f, 0.5f, 4.f},
    {"showBanner", "banner-loaded", 0.5f, nullptr, 0.f, 0.2f, 2.f},
    {"onAllInit", "reward-loaded", 0.8f, nullptr, 0.f, 0.5f, 5.f},
    {"onAllInit", "interstitial-loaded", 0.8f, nullptr, 0.f, 0.5f, 5.f},
};

// The way back tries these in order, the first shown one each time: what
// closes a pop-up (dialogs, the show page's guess-you-like strip, the rating
// prompt), a next (the level result's, a finished stage's), the button
// layer's way to the map, then what moves each page of the start on
// (consent, home, role choice, the salon's mode choice).
constexpr const char* kWayBack[] = {
    "close", "btn_close", "quxiao", "next", "=mainbtn_map.png", "=mainbtn_set_on.png", "di/agree", "start", "sure",
    "ren#2/shenti", "free",
};

double gameTime() { return Director::getInstance()->getTotalTime(); }

// A window point as a script writes it; a finger never leaves the window.
std::string point(const Vec2& p) {
    const Size win = Director::getInstance()->getWinSize();
    char text[48];
    std::snprintf(text, sizeof text, "%.1f %.1f", double(std::clamp(p.x, 0.f, win.width - 1.f)),
                  double(std::clamp(p.y, 0.f, win.height - 1.f)));
    return text;
}

std::string seconds(float s) {
    char text[24];
    std::snprintf(text, sizeof text, "%.2f", double(s));
    return text;
}

Rect windowRect() {
    const Size win = Director::getInstance()->getWinSize();
    return Rect(0, 0, win.width, win.height);
}

bool coverUp() {
    for (Node* child : TikoEffectLayer::getInstance()->getChildren())
        if (dynamic_cast<LoadingView*>(child) && child->isVisible()) return true;
    return false;
}

std::string classesOf(Node* layer) {
    std::string out;
    for (Node* child : layer->getChildren()) {
        if (!child->isVisible()) continue;
        if (!out.empty()) out += ", ";
        out += SceneDump::className(child);
    }
    return out;
}

std::string labelOf(const Node* node) {
    std::string label = node->getName();
    if (node->getTag() != Node::INVALID_TAG) label += "#" + std::to_string(node->getTag());
    const std::string picture = NodePath::pictureOf(node);
    if (label.empty() && !picture.empty()) label = "=" + picture;
    return label;
}

bool hasTouchArea(const Node* node) {
    for (const Node* child : node->getChildren())
        if (child->getName() == TouchArea::kMarkName) return true;
    return false;
}

// The class names of the modal views shown anywhere in the running scene.
std::vector<std::string> shownModals() {
    std::vector<std::string> found;
    std::function<void(Node*)> walk = [&](Node* node) {
        if (!node->isVisible()) return;
        if (dynamic_cast<TikoUIView*>(node)) found.push_back(SceneDump::className(node));
        for (Node* child : node->getChildren()) walk(child);
    };
    if (Node* scene = Director::getInstance()->getRunningScene()) walk(scene);
    return found;
}

// The pop-up on top, if any: a modal view anywhere, a view on the UI layer,
// or a page's own pop-up (added above its content, as the salon's mode
// choice, level list and result are). Null when the page itself is on top.
Node* topPopUp() {
    Node* main = TikoMainLayer::getInstance();
    Node* uiLayer = TikoUiLayer::getInstance();
    auto isPopUp = [&](Node* node) {
        if (!dynamic_cast<TikoBaseView*>(node) || node == uiLayer) return false;
        if (dynamic_cast<TikoUIView*>(node) || node->getParent() == uiLayer) return true;
        Node* page = node->getParent();
        return page && page->getParent() == main && node->getLocalZOrder() >= TikoBaseView::kPopUpZ;
    };
    Node* top = nullptr;
    NodePath::visitInDrawOrder(Director::getInstance()->getRunningScene(), [&](Node* node) {
        if (isPopUp(node)) top = node;  // the last one found is drawn on top
    });
    return top;
}

}  // namespace

const char* const RandomPlayer::kPageNames[RandomPlayer::kPages] = {"consent", "logo", "home", "role",
                                                                   "map",     "wash", "salon", "show"};

RandomPlayer::RandomPlayer(ScriptRunner& runner, const Options& options, std::ostream* record)
    : runner_(runner), options_(options), record_(record), rng_(options.seed) {}

// --- What the screen shows -------------------------------------------------------------

bool RandomPlayer::mapReady() {
    if (TikoScreenManager::getInstance()->getCurrentScene() != SCENE_MAP || coverUp()) return false;
    if (!ScriptRunner::find("step#1")) return false;
    return shownModals().empty();  // nothing over it: dialogs, the app page, the video overlay
}

std::string RandomPlayer::describePage() {
    const int scene = int(TikoScreenManager::getInstance()->getCurrentScene());
    std::string text = std::to_string(scene) + " " +
                       (scene >= 0 && scene < kPages ? kPageNames[scene] : "unknown");
    const std::string page = classesOf(TikoMainLayer::getInstance());
    text += ": " + (page.empty() ? std::string("no page") : page);
    std::string popUps = classesOf(TikoUiLayer::getInstance());
    for (const std::string& modal : shownModals())
        if (popUps.find(modal) == std::string::npos) popUps += (popUps.empty() ? "" : ", ") + modal;
    if (!popUps.empty()) text += ", pop-ups: " + popUps;
    if (coverUp()) text += ", the loading cover up";
    return text;
}

std::vector<RandomPlayer::Target> RandomPlayer::targets() {
    std::vector<Target> all;
    const Rect window = windowRect();
    const float windowArea = window.size.width * window.size.height;
    std::function<void(Node*, bool)> walk = [&](Node* node, bool insideItem) {
        if (!node->isVisible()) return;
        const Rect box = NodePath::windowBox(node);
        const float area = box.size.width * box.size.height;
        const float left = std::max(box.getMinX(), 0.f), right = std::min(box.getMaxX(), window.size.width);
        const float bottom = std::max(box.getMinY(), 0.f), top = std::min(box.getMaxY(), window.size.height);
        const bool item = dynamic_cast<MenuItem*>(node) != nullptr;
        if (!insideItem && right - left >= 2.f && top - bottom >= 2.f && area < 0.45f * windowArea) {
            float weight = 0.f;
            const bool named = !node->getName().empty() && node->getName() != TouchArea::kMarkName;
            if (item || hasTouchArea(node))
                weight = 6.f;
            else if (named && node->getTag() != Node::INVALID_TAG)
                weight = 4.f;  // pages tell their controls apart by tag: the map's steps, the girls, the levels
            else if (named)
                weight = NodePath::pictureOf(node).empty() ? 1.f : 2.f;
            else if (!NodePath::pictureOf(node).empty())
                weight = 0.25f;
            if (weight > 0.f) all.push_back({Rect(left, bottom, right - left, top - bottom), weight, labelOf(node)});
        }
        for (Node* child : node->getChildren()) walk(child, insideItem || item);
    };
    // Mostly the pop-up on top, where a child's eye goes; now and then anywhere, over the page beneath too.
    Node* popUp = topPopUp();
    if (popUp && chance(0.85f))
        walk(popUp, false);
    else if (Node* scene = Director::getInstance()->getRunningScene())
        walk(scene, false);
    return all;
}

const RandomPlayer::Target* RandomPlayer::pickTarget(const std::vector<Target>& all) {
    float total = 0.f;
    for (const Target& t : all) total += t.weight;
    if (total <= 0.f) return nullptr;
    float at = between(0.f, total);
    for (const Target& t : all) {
        if (at < t.weight) return &t;
        at -= t.weight;
    }
    return &all.back();
}

Vec2 RandomPlayer::pointIn(const Rect& box) {
    // The middle three fifths: where a child aims at a button.
    return Vec2(box.getMinX() + box.size.width * between(0.2f, 0.8f),
                box.getMinY() + box.size.height * between(0.2f, 0.8f));
}

Vec2 RandomPlayer::randomPoint() {
    const Rect w = windowRect();
    return Vec2(between(0.f, w.size.width), between(0.f, w.size.height));
}

std::string RandomPlayer::junkAppList() {
    switch (below(10)) {
        case 0: return "";
        case 1: return ",,,,";
        case 2: return "com.example.one,com.example.two,com.example.one";
        case 3: return std::string(4000, 'a');
        case 4: return "\xC3\xA9t\xC3\xA9,\xE4\xB8\xAD\xE6\x96\x87,\xF0\x9F\x98\x80";  // été, 中文, an emoji
        case 5: return "%s%n%d,../../etc/passwd,\\,null";
        case 6: return " , ,\t, ";
        default: {
            // Printable junk of random length; never a double quote, which the script could not hold.
            std::string junk;
            const uint32_t n = below(200);
            for (uint32_t i = 0; i < n; ++i) {
                char c = char(' ' + below(95));
                junk += c == '"' ? ',' : c;
            }
            return junk;
        }
    }
}

void RandomPlayer::answerHost() {
    const std::vector<std::string> calls = runner_.hostCalls();
    for (; callsSeen_ < calls.size(); ++callsSeen_) {
        const std::string& call = calls[callsSeen_];
        const std::string name = call.substr(0, call.find(':'));
        for (const HostReply& reply : kHostReplies) {
            if (name != reply.call) continue;
            const char* answer = chance(reply.first) ? reply.answer : reply.other && chance(reply.second) ? reply.other : nullptr;
            if (!answer) continue;
            const double due = gameTime() + double(between(reply.minDelay, reply.maxDelay));
            answers_.push_back({due, std::string("host ") + answer + "  # the host answers " + name});
            if (chance(0.1f)) answers_.push_back({due + double(between(0.f, 2.f)), std::string("host ") + answer + "  # and again"});
            // A video that ended is followed by the next one ready, mostly.
            if (name == "showRewardVideo" && chance(0.7f))
                answers_.push_back({due + double(between(0.5f, 3.f)), "host reward-loaded  # the next video"});
        }
    }
}

std::vector<std::string> RandomPlayer::dueAnswers() {
    std::vector<std::string> due;
    const double now = gameTime();
    for (auto it = answers_.begin(); it != answers_.end();) {
        if (it->due <= now) {
            due.push_back(it->line);
            it = answers_.erase(it);
        } else {
            ++it;
        }
    }
    return due;
}

std::vector<std::string> RandomPlayer::nextLines() {
    answerHost();
    std::vector<std::string> lines = dueAnswers();
    if (!lines.empty()) {
        lines.push_back("wait " + seconds(between(0.05f, 0.3f)));
        return lines;
    }
    const std::vector<Target> all = targets();
    const Target* target = pickTarget(all);
    auto aimed = [&](std::string* label) {
        if (!target) return randomPoint();
        *label = target->label;
        return pointIn(target->box);
    };
    const float fit = TikoScreenManager::getInstance()->getScreenSmallScale(768.f, 1024.f);
    const float r = between(0.f, 1.f);
    std::string label;
    if (r < 0.40f) {  // a tap on a control
        const Vec2 p = aimed(&label);
        lines.push_back("tap " + point(p) + (label.empty() ? "" : "  # " + label));
        fingerDown_ = false;
    } else if (r < 0.48f) {  // a tap anywhere
        lines.push_back("tap " + point(randomPoint()));
        fingerDown_ = false;
    } else if (r < 0.62f) {  // a tool picked up and worked over the screen, as the shelves want
        const Vec2 p = aimed(&label);
        const Vec2 lifted = p + Vec2(0.f, 100.f * fit);
        const Vec2 q = chance(0.6f) && target ? pointIn(pickTarget(all)->box) : randomPoint();
        lines.push_back("down " + point(p) + (label.empty() ? "" : "  # pick up " + label));
        lines.push_back("move " + point(p + Vec2(0.f, 40.f * fit)));
        lines.push_back("move " + point(lifted));
        lines.push_back("wait " + seconds(between(0.2f, 0.8f)));
        lines.push_back("move " + point(lifted) + " " + point(q) + " " + seconds(between(0.2f, 1.5f)));
        Vec2 end = q;
        if (chance(0.5f)) {
            end = randomPoint();
            lines.push_back("move " + point(q) + " " + point(end) + " " + seconds(between(0.2f, 1.5f)));
        }
        if (chance(0.9f)) {
            lines.push_back("up " + point(end));
            fingerDown_ = false;
        } else {
            fingerDown_ = true;  // the finger stays down over what comes next
            finger_ = end;
        }
    } else if (r < 0.70f) {  // a short drag from a control
        const Vec2 p = aimed(&label);
        const Vec2 q = p + Vec2(between(-200.f, 200.f), between(-200.f, 200.f)) * fit;
        lines.push_back("drag " + point(p) + " " + point(q) + " " + seconds(between(0.05f, 1.f)) +
                        (label.empty() ? "" : "  # " + label));
        fingerDown_ = false;
    } else if (r < 0.77f) {  // a swipe across the window, sideways or up and down
        const Vec2 p = chance(0.5f) ? aimed(&label) : randomPoint();
        const Rect w = windowRect();
        const Vec2 q = chance(0.5f) ? Vec2(between(0.f, w.size.width), p.y) : Vec2(p.x, between(0.f, w.size.height));
        lines.push_back("drag " + point(p) + " " + point(q) + " " + seconds(between(0.08f, 0.5f)));
        fingerDown_ = false;
    } else if (r < 0.80f) {  // a lone phase of a touch: downs twice, moves and ups with no down
        const Vec2 p = chance(0.5f) ? aimed(&label) : randomPoint();
        const char* phases[] = {"down", "move", "up"};
        const char* phase = phases[below(3)];
        lines.push_back(std::string(phase) + " " + point(p));
        fingerDown_ = std::string(phase) != "up" && (fingerDown_ || std::string(phase) == "down");
        finger_ = p;
    } else if (r < 0.86f) {
        lines.push_back("back");
    } else if (r < 0.95f) {  // a host callback, sometimes twice or three times over
        const char* event = kHostEvents[below(uint32_t(std::size(kHostEvents)))];
        const std::string line = std::string("host ") + event +
                                 (std::string(event) == "app-list" ? " \"" + junkAppList() + "\"" : "");
        const uint32_t times = chance(0.25f) ? 2 + below(2) : 1;
        for (uint32_t i = 0; i < times; ++i) lines.push_back(line);
    } else {  // the child looks away: long enough for time-outs now and then
        lines.push_back("wait " + seconds(chance(0.15f) ? between(10.f, 25.f) : between(2.f, 8.f)));
    }
    lines.push_back("wait " + seconds(chance(0.8f) ? between(0.05f, 0.8f) : between(0.8f, 2.f)));
    return lines;
}

// --- Playing --------------------------------------------------------------------------------

bool RandomPlayer::playLine(const std::string& line) {
    if (observer_) observer_(line);
    if (record_) *record_ << line << std::endl;  // flushed: a crash leaves the script up to here
    ++result_.lines;
    const int scene = int(TikoScreenManager::getInstance()->getCurrentScene());
    const double before = gameTime();
    std::string error;
    const bool played = runner_.runText(line, &error);
    if (scene >= 0 && scene < int(std::size(result_.pageSeconds))) result_.pageSeconds[scene] += gameTime() - before;
    if (played) return true;
    result_.error = line + ": " + error;
    return false;
}

bool RandomPlayer::wayBack(double* took) {
    const double start = gameTime();
    if (record_) *record_ << "# the way back to the map" << std::endl;
    if (fingerDown_) {
        fingerDown_ = false;
        if (!playLine("up " + point(finger_) + "  # the finger lifts")) return false;
    }
    std::string lastTap;
    int sameTaps = 0;
    int nothingShown = 0;
    while (!mapReady()) {
        // The host goes on as hosts do: what it was asked before still comes.
        answerHost();
        for (const std::string& line : dueAnswers())
            if (!playLine(line)) return false;
        if (gameTime() - start > kWayBackLimit) {
            if (took) *took = gameTime() - start;
            return false;
        }
        if (coverUp()) {
            if (!playLine("wait 0.5  # the cover")) return false;
            continue;
        }
        const char* way = nullptr;
        Node* node = nullptr;
        for (const char* path : kWayBack)
            if ((node = ScriptRunner::find(path))) {
                way = path;
                break;
            }
        // The same control twice without the map: something lies over it; the back key then.
        const bool tapAgain = way && !(lastTap == way && sameTaps >= 2);
        if (tapAgain) {
            sameTaps = lastTap == way ? sameTaps + 1 : 1;
            lastTap = way;
            nothingShown = 0;
            if (!playLine("tap " + point(NodePath::touchPoint(node)) + "  # " + way)) return false;
        } else if (!way && nothingShown++ == 0) {
            if (!playLine("wait 1  # nothing to touch yet")) return false;
            continue;
        } else {
            sameTaps = 0;
            lastTap.clear();
            if (!playLine("back")) return false;
        }
        if (!playLine("wait 1")) return false;
    }
    if (took) *took = gameTime() - start;
    return true;
}

RandomPlayer::Result RandomPlayer::play() {
    result_ = Result();
    const double start = gameTime();
    double nextWayBack = options_.wayBackEvery > 0.0 ? start + options_.wayBackEvery : -1.0;
    auto checkWayBack = [&] {
        double took = 0.0;
        const bool home = wayBack(&took);
        result_.longestWayBack = std::max(result_.longestWayBack, took);
        if (home) {
            ++result_.waysBack;
            return true;
        }
        if (result_.error.empty()) {
            result_.stuck = true;
            result_.stuckPage = describePage();
        }
        return false;
    };
    bool going = true;
    while (going && gameTime() - start < options_.seconds) {
        if (nextWayBack > 0.0 && gameTime() >= nextWayBack) {
            going = checkWayBack();
            nextWayBack = gameTime() + options_.wayBackEvery;
            continue;
        }
        for (const std::string& line : nextLines())
            if (!(going = playLine(line))) break;
    }
    if (going) checkWayBack();
    result_.seconds = gameTime() - start;
    return result_;
}
