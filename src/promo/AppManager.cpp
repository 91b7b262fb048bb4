/*
 * Fetches three app lists and their icons, retrying what fails. requestList sends a list request;
 * onResponseCallback hands a good body to a worker for parsing and filtering, and onListRead fills
 * the public vector and raises its loaded flag, or schedules a retry. Once all three flags are up,
 * a ticker calls pictureStep, which starts downloads through addPicture; the bytes pass
 * checkPicture and the decoder before onPictureDecoded stores the texture. Tags tie answers to
 * lists and icons, and a tag still in appHttpList or pngHttpList blocks a repeat, so failure paths
 * must remove it first.
 */
#include "promo/AppManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "engine/Director.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/base/WorkerPool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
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

// The tag comes back in the response and is how onResponseCallback finds the list again. The
// prefix keeps the picture tags of two lists apart when both hold an app with the same key.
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
// The name finds the ticker node on the scene again, and kTickerTag finds its repeating action, so
// neither is made twice.
constexpr const char* kTickerName = "http_request_node";
constexpr float kPictureTick = 0.02f;
constexpr int kTickerTag = 1;
// Has to lie outside 0 to 5, since getNotGoodIndex returns it in place of a position in
// Bottom_New.
constexpr int kNoCloseBadges = 666;
constexpr size_t kMostApps = 30;       // kept per list, in the answer's order
constexpr int kIconSide = 256;         // larger icons are scaled down to this when decoded
constexpr int kPicturesAtOnce = 2;     // icons downloading or decoding together
// Put before the picture tag to form the cache key: an app of the new list with key Chess is
// cached as promo:xin_Chess.
constexpr const char* kPictureKeyPrefix = "promo:";  // downloaded icons in the texture cache

void removeAll(std::vector<std::string>& list, const std::string& value) {
    // Walks from the back, so an erase only shifts entries already looked at. The test comes
    // before the decrement, which keeps the unsigned index from wrapping on an empty list.
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] == value) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

AppManager* AppManager::instance_ = nullptr;

// There is no lock around the creation, so the first call must not race with one from another
// thread.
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

// The built-in address goes through setServerUrl, so it meets the same scheme and slash rules as
// one set later.
AppManager::AppManager() : newType(std::rand() % 6) { setServerUrl(SALON_PROMO_URL); }

void AppManager::setServerUrl(const std::string& url) {
    std::string base = url;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (!base.empty() && base.rfind("http://", 0) != 0 && base.rfind("https://", 0) != 0) {
        log("AppList : promotion server %s is neither http nor https; kept \"%s\"", url.c_str(), serverUrl_.c_str());
        return;
    }
    serverUrl_ = base;
    // A newly taken address, even an empty one, allows the missing-server line to be logged once
    // more.
    warnedNoServer_ = false;
}

// Hands out a reference to the public flag itself, so onListRead can set it through this call.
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
    // Without the scene test, a retry lost with its scene would leave pending set and block the
    // list for good. With it, the next request on the new scene goes out.
    return wait.pending && wait.on.get() && wait.on.get() == Director::getInstance()->getRunningScene();
}

void AppManager::sendList(List list) {
    // Leaves before the tag is recorded, so the same list can still be requested once an address
    // has been set.
    if (serverUrl_.empty()) {
        if (!warnedNoServer_) log("AppList : no promotion server is set; the feed sends nothing");
        warnedNoServer_ = true;
        return;
    }
    const ListInfo& info = kLists[list];
    const std::string url = serverUrl_ + kListPath + "?type=" + std::to_string(info.type) +
                            "&source_id=" + std::to_string(kSourceId);
    // The callback holds this as a plain pointer; the weak token expires with the manager and is
    // tested before that pointer is used.
    std::weak_ptr<bool> alive = alive_;
    appHttpList.push_back(info.tag);
    HttpClient::getInstance()->get(url, info.tag, [this, alive](const HttpResponse& response) {
        if (!alive.expired()) onResponseCallback(HttpClient::getInstance(), response);
    });
}

// Both callers remove the list's tag first; otherwise the requestList call made when the delay is
// over would find it and do nothing.
void AppManager::scheduleListRetry(List list) {
    Waiting& wait = listWaits_[list];
    ++wait.failures;
    const double delay = backoff_.nextDelay(wait.failures);
    engine::Scene* scene = Director::getInstance()->getRunningScene();
    // The failure is already counted, so the back-off keeps growing, but nothing is scheduled and
    // a later request is free to send.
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
            // Must be cleared before requestList, which would otherwise take this very retry for
            // one still waiting and return.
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
    // The cast holds only while kLists and the List enum keep the same order.
    const List list = static_cast<List>(found);
    const char* tag = kLists[list].tag;

    if (!response.succeeded) {
        removeAll(appHttpList, tag);
        log("http fail: %s", response.error.c_str());
        scheduleListRetry(list);
        return;
    }
    if (loadedFlag(list)) return;

    // A big answer takes a while to read: it is read on the feed's worker,
    // and the list is filled here once it has been.
    auto body = std::make_shared<std::vector<unsigned char>>(response.body);
    // The installed apps are copied here on the calling thread, so the worker never reaches into
    // TikoData.
    auto installed = std::make_shared<std::vector<std::string>>(TikoData::getInstance()->getAppList());
    std::weak_ptr<bool> alive = alive_;
    if (!reader_) reader_.reset(new engine::WorkerPool(1));
    // Raised once per posted answer and lowered at the top of onListRead, whatever that answer
    // turns out to hold; isBusy depends on the two staying paired.
    ++listsBeingRead_;
    reader_->post([this, alive, list, body, installed] {
        auto read = std::make_shared<ListRead>();
        read->parse = parseAppList(reinterpret_cast<const char*>(body->data()), body->size());
        read->choice = chooseApps(std::move(read->parse.apps), *installed, kMostApps);
        // The apps were moved out above; clearing makes the vector's state definite, while the
        // counts beside it stay for the log line in onListRead.
        read->parse.apps.clear();
        // The result goes back through the director, so the lists and flags are changed there and
        // not on the worker. The token is tested there too.
        Director::getInstance()->post([this, alive, list, read] {
            if (!alive.expired()) onListRead(list, *read);
        });
    });
}

void AppManager::onListRead(List list, ListRead& read) {
    --listsBeingRead_;
    const char* tag = kLists[list].tag;
    // Covers a second answer that was already being read when the first one filled the list;
    // without this its apps would be appended again.
    if (loadedFlag(list)) return;
    const AppListParse& parsed = read.parse;
    if (!parsed.isJson || !parsed.hasApps) {
        // A proxy's page, a cut-off transfer or a service having a bad moment:
        // worth another try later, never a list that waits for good.
        removeAll(appHttpList, tag);
        if (!parsed.isJson) log("AppList : %s answer is not a JSON object (%s)", tag, parsed.error.c_str());
        else log("AppList : %s answer has no \"data\" object with an \"apps\" array", tag);
        scheduleListRetry(list);
        return;
    }

    const AppListChoice& choice = read.choice;
    for (const std::string& package : choice.installedNamed)
        log("AppList : package_name = %s is installed", package.c_str());
    std::vector<APP_TYPE>& kept = apps(list);
    for (PromoAppFields& fields : read.choice.kept) {
        APP_TYPE app;
        app.id = fields.id;
        app.name = std::move(fields.name);
        app.link = std::move(fields.link);
        app.image = std::move(fields.image);
        app.image2 = std::move(fields.image2);
        app.image1 = std::move(fields.image1);
        // Counts the kept apps of this list with the same name, so that icons get distinct tags.
        // The first Chess has no key set here, the second gets Chess#2 and the third Chess#3.
        const auto sameName = std::count_if(kept.begin(), kept.end(), [&](const APP_TYPE& a) { return a.name == app.name; });
        if (sameName > 0) app.key = app.name + "#" + std::to_string(sameName + 1);
        log("AppList : package_name = %s is not installed", packageNameOf(app.link).c_str());
        log("AppList : %s", tag);
        kept.push_back(std::move(app));
        // app has been moved from, so the log below reads the stored element.
        const APP_TYPE& added = kept.back();
        log("http %sapp name:%s\niamge:%s\nimage1:%s\nimage2:%s", kLists[list].prefix, added.name.c_str(),
            added.image.c_str(), added.image1.c_str(), added.image2.c_str());
    }
    // A real answer, even one that keeps nothing: the views stop waiting and
    // show what there is, and the list is not asked for again.
    loadedFlag(list) = true;
    // Clears the failure count together with any pending mark.
    listWaits_[list] = Waiting();

    // What the answer held that is not kept, in one line.
    std::string skipped;
    // Appends only non-zero counts, separated by commas: 2 installed and 1 without a picture give
    // "1 without app_image, 2 installed", in the order of the calls below.
    auto count = [&skipped](size_t n, const char* why) {
        if (n == 0) return;
        skipped += (skipped.empty() ? "" : ", ") + std::to_string(n) + " " + why;
    };
    count(parsed.notObjects, "not objects");
    count(parsed.wrongTypes, "with a member of the wrong type");
    count(parsed.overLong, "with a link or picture address over 2048 bytes");
    count(choice.noImage, "without app_image");
    count(choice.installed, "installed");
    count(choice.sameLink, "with a link already listed");
    // The 30 is written out in the text and has to follow kMostApps if that changes.
    count(choice.pastLimit, "past the first 30");
    if (!skipped.empty() || parsed.namesCut > 0)
        log("AppList : %s answer: kept %zu of %zu apps; left out: %s; names cut to 40 characters: %zu", tag,
            kept.size(), parsed.elements, skipped.empty() ? "none" : skipped.c_str(), parsed.namesCut);

    // Waits for the hot list because the positions are drawn from its final length.
    if (list == kHuoBao) drawHotBadges();
    // Tested after each list, so whichever arrives last starts the ticker. Before that, icons are
    // fetched only when addPngHttp or one of its two siblings is called.
    if (isTuiChuLoaded && isXinLoaded && isHuoBaoLoaded) startPictureTicker();
}

// --- Hot badges ---------------------------------------------------------------

void AppManager::drawHotBadges() {
    const int n = static_cast<int>(huoBaoApps.size());
    Bottom_New[0] = std::rand() % 4;
    // An empty list would mean a division by zero, so the raw random number is stored; no hot app
    // exists for it to match.
    for (int k = 1; k < 6; ++k) Bottom_New[k] = n == 0 ? std::rand() : std::rand() % n;
    // Six positions at least 2 apart need 11 places, such as 0, 2, 4, 6, 8 and 10. With fewer the
    // loop below could not end, and 15 leaves room for random draws to succeed. Shorter lists keep
    // the first draw, neighbours and repeats included.
    if (n < 15) return;
    for (;;) {
        // k refers to the order after the sort inside this call, so it has to be used before the
        // array is sorted again.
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
        // After the sort a is never above b. Positions 1, 2, 9 return 1, the upper one of the
        // close pair; 3, 3, 9 return 0, the first of the equal pair.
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
    // A ticker already running is left alone, so a repeated call does not double the rate.
    if (ticker->getActionByTag(kTickerTag)) return;
    std::weak_ptr<bool> alive = alive_;
    engine::Action* tick = engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(kPictureTick), engine::CallFunc::create([this, alive] {
            if (!alive.expired()) pictureStep();
        })));
    tick->setTag(kTickerTag);
    ticker->runAction(tick);
}

// Apps without an icon address are not counted; they can never be filled and would keep the ticker
// running forever.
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
        // The index is signed so that it can reach -1, which also ends the loop at once for an
        // empty list.
        for (int i = static_cast<int>(v.size()) - 1; i >= 0; --i) {
            if (v[i].picture || v[i].image.empty()) continue;
            const std::string tag = kLists[list].prefix + v[i].getKey();
            if (ishadValueFromVector(pngHttpList, tag)) continue;  // under way: the next one may go too
            auto wait = pictureWaits_.find(tag);
            if (wait != pictureWaits_.end() && wait->second.notBefore > now) continue;
            // One attempt ends the tick, even when addPicture declines because two icons are
            // already under way. The new list is therefore tried only when the exit list has
            // nothing to offer, and the hot list only after both.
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

// Repeats the checks of pictureStep, because the public addPngHttp calls come straight here with
// any index and at any time.
void AppManager::addPicture(List list, int index) {
    std::vector<APP_TYPE>& v = apps(list);
    if (index < 0 || index >= static_cast<int>(v.size())) return;
    const APP_TYPE& app = v[static_cast<size_t>(index)];
    if (app.picture) return;
    const std::string tag = kLists[list].prefix + app.getKey();
    if (ishadValueFromVector(pngHttpList, tag)) return;
    if (picturesUnderWay_ >= kPicturesAtOnce) return;  // asked again by the next tick or look
    auto wait = pictureWaits_.find(tag);
    if (wait != pictureWaits_.end() && wait->second.notBefore > Director::getInstance()->getTotalTime()) return;
    if (app.image.empty()) return;  // nothing to fetch; the client would drop it without an answer
    pngHttpList.push_back(tag);
    // Stays raised through download and decoding. Each way out lowers it once: a failed download,
    // a refused header check, or the start of onPictureDecoded.
    ++picturesUnderWay_;
    std::weak_ptr<bool> alive = alive_;
    HttpClient::getInstance()->get(app.image, tag, [this, alive](const HttpResponse& response) {
        if (!alive.expired()) onResponseCallbackApp(HttpClient::getInstance(), response);
    });
}

// Expects the caller to have lowered picturesUnderWay_ already. It schedules nothing; it sets the
// earliest time, and the next tick or view call past it asks again.
void AppManager::failPicture(const std::string& tag, const std::string& why) {
    removeAll(pngHttpList, tag);
    log("http fail: %s", why.c_str());
    // The first failure creates the entry with a count of 0, which then becomes 1.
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
        --picturesUnderWay_;
        failPicture(tag, response.error);
        return;
    }
    // An empty string means accepted. This runs before the bytes go to the decoder.
    const std::string refused = checkPicture(response.body.data(), response.body.size(), pictureLimits_);
    if (!refused.empty()) {
        --picturesUnderWay_;
        failPicture(tag, "picture refused: " + refused);
        return;
    }
    // Decoded off the main thread, bombs refused, scaled down to the icon size;
    // this thread only makes the texture of the finished pixels.
    engine::Image::Limits limits;
    // The decoder takes one limit for both sides, so it gets the larger of the two.
    limits.maxSide = std::max(pictureLimits_.maxWidth, pictureLimits_.maxHeight);
    limits.fitSide = kIconSide;
    std::weak_ptr<bool> alive = alive_;
    // The lambda stores its own copy of the tag, since the response may be gone by the time
    // decoding ends.
    engine::TextureCache::getInstance().decodeDownloaded(
        response.body, kPictureKeyPrefix + tag, limits, [this, alive, tag](engine::Texture2D* texture, const std::string& why) {
            if (!alive.expired()) onPictureDecoded(tag, texture, why);
        });
}

void AppManager::onPictureDecoded(const std::string& tag, engine::Texture2D* texture, const std::string& why) {
    --picturesUnderWay_;
    if (!texture) {
        failPicture(tag, "picture refused: " + why);
        return;
    }
    texture->retain();  // the shared picture's one reference, released by its last holder
    // If no app below takes the picture, this local holder is the last one and the texture is
    // released on return.
    const PromoPicture picture(texture, [](engine::Texture2D* t) { t->release(); });
    // Forgets earlier failures along with the back-off time.
    pictureWaits_.erase(tag);

    for (List list : kAllLists) {
        for (APP_TYPE& app : apps(list)) {
            // Apps are found by rebuilding the tag, not by a remembered index, so nothing has to
            // stay in place while the icon loads.
            if (app.picture || kLists[list].prefix + app.getKey() != tag) continue;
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
