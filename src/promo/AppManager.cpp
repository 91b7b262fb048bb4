#include "promo/AppManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "promo/AppListParser.h"
#include "state/TikoData.h"

#ifndef SALON_PROMO_URL
#define SALON_PROMO_URL ""  // the build's -DSALON_PROMO_URL=... sets it
#endif

using engine::Director;
using engine::HttpClient;
using engine::HttpResponse;
using engine::log;

namespace {

struct ListInfo {
    int type;            // the service's number for the list
    const char* tag;     // of its list request
    const char* prefix;  // of its picture requests
};

// Exit, new, hot: the order of AppManager::List.
constexpr ListInfo kLists[3] = {
    {1, "http_tuichu_app", "tuichu_"},
    {2, "http_xin_app", "xin_"},
    {5, "http_huobao_app", "huobao_"},
};
constexpr int kSourceId = 3;
constexpr const char* kListPath = "/port/api/appList";
constexpr const char* kTickerName = "http_request_node";
constexpr float kPictureTick = 0.02f;
constexpr int kTickerTag = 1;
constexpr int kNoCloseBadges = 666;

void removeAll(std::vector<std::string>& list, const std::string& value) {
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == value) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

AppManager* AppManager::instance_ = nullptr;

AppManager* AppManager::getInstance() {
    if (!instance_) instance_ = new AppManager();
    return instance_;
}

#ifdef SALON_TESTING
void AppManager::resetInstance() {
    delete instance_;  // its liveness token goes with it: late responses find nothing
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &AppManager::resetInstance);
}
#endif

AppManager::AppManager() : newType(std::rand() % 6) { setServerUrl(SALON_PROMO_URL); }

void AppManager::setServerUrl(const std::string& url) {
    std::string base = url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!base.empty() && base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
        log("AppList : promotion server %s is neither http nor https; kept \"%s\"", url.c_str(), serverUrl_.c_str());
        return;
    }
    serverUrl_ = base;
    warnedNoServer_ = false;
}

bool& AppManager::loadedFlag(List list) {
    return list == kTuiChu ? isTuiChuLoaded : list == kXin ? isXinLoaded : isHuoBaoLoaded;
}

std::vector<APP_TYPE>& AppManager::apps(List list) {
    return list == kTuiChu ? tuiChuApps : list == kXin ? xinApps : huoBaoApps;
}

// --- Lists --------------------------------------------------------------------

void AppManager::addXinAppHttp() { requestList(kXin); }
void AppManager::addHuoBaoAppHttp() { requestList(kHuoBao); }
void AppManager::addTuiChuAppHttp() { requestList(kTuiChu); }

void AppManager::requestList(List list) {
    // A list under way, waiting for its retry, or done is never asked for twice.
    if (ishadValueFromVector(appHttpList, kLists[list].tag) || retryPending(list)) return;
    sendList(list);
}

bool AppManager::retryPending(List list) const {
    // A retry scheduled on a scene that has since been replaced never fires.
    const Waiting& wait = listWaits_[list];
    return wait.pending && wait.on.get() && wait.on.get() == Director::getInstance()->getRunningScene();
}

void AppManager::sendList(List list) {
    if (serverUrl_.empty()) {
        if (!warnedNoServer_) log("AppList : no promotion server is set; the feed sends nothing");
        warnedNoServer_ = true;
        return;
    }
    const ListInfo& info = kLists[list];
    const std::string url = serverUrl_ + kListPath + "?type=" + std::to_string(info.type) +
                            "&source_id=" + std::to_string(kSourceId);
    std::weak_ptr<bool> alive = alive_;
    appHttpList.push_back(info.tag);
    HttpClient::getInstance()->get(url, info.tag, [this, alive](const HttpResponse& response) {
        if (!alive.expired()) onResponseCallback(HttpClient::getInstance(), response);
    });
}

void AppManager::scheduleListRetry(List list) {
    Waiting& wait = listWaits_[list];
    ++wait.failures;
    const double delay = backoff_.nextDelay(wait.failures);
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        log("AppList : no running scene to wait on; %s waits for the next request", kLists[list].tag);
        return;
    }
    wait.pending = true;
    wait.on = scene;
    log("AppList : %s asked again in %.2f s (failure %d in a row)", kLists[list].tag, delay, wait.failures);
    std::weak_ptr<bool> alive = alive_;
    scene->scheduleOnce(
        [this, alive, list](float) {
            if (alive.expired()) return;
            listWaits_[list].pending = false;
            requestList(list);
        },
        static_cast<float>(delay), std::string("promo_retry_") + kLists[list].tag);
}

void AppManager::onResponseCallback(HttpClient* client, const HttpResponse& response) {
    int found = -1;
    for (int i = 0; i < 3; ++i)
        if (response.tag == kLists[i].tag) found = i;
    if (found < 0) {
        log("AppList : answer for unknown request %s ignored", response.tag.c_str());
        return;
    }
    const List list = static_cast<List>(found);
    const char* tag = kLists[list].tag;

    if (!response.succeeded) {
        removeAll(appHttpList, tag);
        log("http fail: %s", response.error.c_str());
        scheduleListRetry(list);
        return;
    }
    if (loadedFlag(list)) return;

    const AppListParse parsed =
        parseAppList(reinterpret_cast<const char*>(response.body.data()), response.body.size());
    if (!parsed.isJson) {
        // Most likely a proxy's page or a cut-off transfer: worth another try later.
        removeAll(appHttpList, tag);
        log("AppList : %s answer is not a JSON object (%s)", tag, parsed.error.c_str());
        scheduleListRetry(list);
        return;
    }
    for (const std::string& why : parsed.dropped) log("AppList : %s: %s; left out", tag, why.c_str());

    const std::vector<std::string> installed = TikoData::getInstance()->getAppList();
    std::vector<APP_TYPE>& kept = apps(list);
    for (const PromoAppFields& fields : parsed.apps) {
        if (fields.image.empty()) {
            // Its icon could never arrive, and a slot waiting for it would wait for good.
            log("AppList : %s: app %s has no app_image; left out", tag, fields.name.c_str());
            continue;
        }
        const std::string package = packageNameOf(fields.link);
        if (ishadValueFromVector(installed, package)) {
            log("AppList : package_name = %s is installed", package.c_str());
            loadedFlag(list) = true;
            continue;
        }
        log("AppList : package_name = %s is not installed", package.c_str());
        APP_TYPE app;
        app.id = fields.id;
        app.name = fields.name;
        app.link = fields.link;
        app.image = fields.image;
        app.image2 = fields.image2;
        app.image1 = fields.image1;
        if (ishadValueFromVector(kept, app)) continue;
        log("AppList : %s", tag);
        loadedFlag(list) = true;
        kept.push_back(std::move(app));
        const APP_TYPE& added = kept.back();
        log("http %sapp name:%s\niamge:%s\nimage1:%s\nimage2:%s", kLists[list].prefix, added.name.c_str(),
            added.image.c_str(), added.image1.c_str(), added.image2.c_str());
    }
    listWaits_[list] = Waiting();

    if (list == kHuoBao) drawHotBadges();
    if (isTuiChuLoaded && isXinLoaded && isHuoBaoLoaded) startPictureTicker();
}

// --- Hot badges ---------------------------------------------------------------

void AppManager::drawHotBadges() {
    const int n = static_cast<int>(huoBaoApps.size());
    Bottom_New[0] = std::rand() % 4;
    for (int k = 1; k < 6; ++k) Bottom_New[k] = n == 0 ? std::rand() : std::rand() % n;
    if (n < 15) return;
    for (;;) {
        const int k = getNotGoodIndex();
        if (k == kNoCloseBadges) break;
        Bottom_New[k] = std::rand() % n;
        log("AppList : while (true)");
    }
}

int AppManager::getNotGoodIndex() {
    std::sort(Bottom_New, Bottom_New + 6);
    log("AppList : Bottom_New[0] = %d", Bottom_New[0]);
    log("AppList : Bottom_New[1] = %d", Bottom_New[1]);
    log("AppList : Bottom_New[2] = %d", Bottom_New[2]);
    log("AppList : Bottom_New[3] = %d", Bottom_New[3]);
    log("AppList : Bottom_New[4] = %d", Bottom_New[4]);
    log("AppList : Bottom_New[5] = %d", Bottom_New[5]);
    for (int k = 0; k < 5; ++k) {
        const long a = Bottom_New[k];
        const long b = Bottom_New[k + 1];
        if (std::labs(a - b) <= 1) return a < b ? k + 1 : k;
    }
    return kNoCloseBadges;
}

// --- Pictures -------------------------------------------------------------------

void AppManager::startPictureTicker() {
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::Node* ticker = scene->getChildByName(kTickerName);
    if (!ticker) {
        ticker = engine::Node::create();
        if (!ticker) return;
        ticker->setName(kTickerName);
        scene->addChild(ticker);
    }
    if (ticker->getActionByTag(kTickerTag)) return;
    std::weak_ptr<bool> alive = alive_;
    engine::Action* tick = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kPictureTick), engine::CallFunc::create([this, alive] {
            if (!alive.expired()) pictureStep();
        })));
    tick->setTag(kTickerTag);
    ticker->runAction(tick);
}

bool AppManager::picturesMissing() {
    for (List list : kAllLists)
        for (const APP_TYPE& app : apps(list))
            if (!app.picture && !app.image.empty()) return true;
    return false;
}

void AppManager::pictureStep() {
    // Every icon is in: the ticker rests (its node stays) until a list brings more.
    if (!picturesMissing()) {
        engine::Scene* scene = Director::getInstance()->getRunningScene();
        if (engine::Node* ticker = scene ? scene->getChildByName(kTickerName) : nullptr)
            ticker->stopActionByTag(kTickerTag);
        return;
    }
    const double now = Director::getInstance()->getTotalTime();
    // The last app of a list first; an app waiting out its back-off is passed
    // over, so one broken icon does not hold up the others.
    auto stepList = [&](List list) {
        std::vector<APP_TYPE>& v = apps(list);
        for (int i = static_cast<int>(v.size()) - 1; i >= 0; --i) {
            if (v[i].picture || v[i].image.empty()) continue;
            auto wait = pictureWaits_.find(kLists[list].prefix + v[i].name);
            if (wait != pictureWaits_.end() && wait->second.notBefore > now) continue;
            addPicture(list, i);
            return true;
        }
        return false;
    };
    if (stepList(kTuiChu)) return;
    if (stepList(kXin)) return;
    stepList(kHuoBao);
}

void AppManager::addPngHttp(int index) { addPicture(kXin, index); }
void AppManager::addPngHttp2(int index) { addPicture(kTuiChu, index); }
void AppManager::addPngHttp3(int index) { addPicture(kHuoBao, index); }

void AppManager::addPicture(List list, int index) {
    std::vector<APP_TYPE>& v = apps(list);
    if (index < 0 || index >= static_cast<int>(v.size())) return;
    const APP_TYPE& app = v[static_cast<size_t>(index)];
    if (app.picture) return;
    const std::string tag = kLists[list].prefix + app.name;
    if (ishadValueFromVector(pngHttpList, tag)) return;
    auto wait = pictureWaits_.find(tag);
    if (wait != pictureWaits_.end() && wait->second.notBefore > Director::getInstance()->getTotalTime()) return;
    if (app.image.empty()) return;  // nothing to fetch; the client would drop it without an answer
    pngHttpList.push_back(tag);
    std::weak_ptr<bool> alive = alive_;
    HttpClient::getInstance()->get(app.image, tag, [this, alive](const HttpResponse& response) {
        if (!alive.expired()) onResponseCallbackApp(HttpClient::getInstance(), response);
    });
}

void AppManager::failPicture(const std::string& tag, const std::string& why) {
    removeAll(pngHttpList, tag);
    log("http fail: %s", why.c_str());
    Waiting& wait = pictureWaits_[tag];
    ++wait.failures;
    const double delay = backoff_.nextDelay(wait.failures);
    wait.notBefore = Director::getInstance()->getTotalTime() + delay;
    log("AppList : picture %s asked again in %.2f s at the earliest (failure %d in a row)", tag.c_str(), delay,
        wait.failures);
}

void AppManager::onResponseCallbackApp(HttpClient* client, const HttpResponse& response) {
    const std::string& tag = response.tag;
    if (!response.succeeded) {
        failPicture(tag, response.error);
        return;
    }
    const std::string refused = checkPicture(response.body.data(), response.body.size(), pictureLimits_);
    if (!refused.empty()) {
        failPicture(tag, "picture refused: " + refused);
        return;
    }
    engine::Image image;
    if (!image.loadFromMemory(response.body.data(), response.body.size())) {
        failPicture(tag, "picture refused: it does not decode");
        return;
    }
    if (image.getWidth() > pictureLimits_.maxWidth || image.getHeight() > pictureLimits_.maxHeight) {
        failPicture(tag, "picture refused: it decodes larger than its header said");
        return;
    }
    engine::Texture2D* texture = engine::Texture2D::createWithImage(std::move(image));
    if (!texture) {
        failPicture(tag, "picture refused: no texture from it");
        return;
    }
    texture->retain();  // the shared picture's one reference, released by its last holder
    const PromoPicture picture(texture, [](engine::Texture2D* t) { t->release(); });
    pictureWaits_.erase(tag);

    for (List list : kAllLists) {
        for (APP_TYPE& app : apps(list)) {
            if (app.picture || kLists[list].prefix + app.name != tag) continue;
            app.picture = picture;
            if (list == kTuiChu) log("http png success");  // the exit list's pictures have always said so
        }
    }
}

// --- Helpers ----------------------------------------------------------------------

bool AppManager::ishadValueFromVector(const std::vector<std::string>& list, const std::string& value) const {
    return std::find(list.begin(), list.end(), value) != list.end();
}

bool AppManager::ishadValueFromVector(const std::vector<APP_TYPE>& list, const APP_TYPE& value) const {
    return std::any_of(list.begin(), list.end(), [&](const APP_TYPE& a) { return a.link == value.link; });
}
