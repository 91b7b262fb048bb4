// The cross-promotion feed: asks the promotion service for its three lists of
// apps (exit dialog, new, hot), drops the apps already installed on the
// device and those without an icon address, keeps the first 30 of the rest in
// arrival order and downloads their icons, two at a time, from a ticker on
// the running scene; the ticker rests once every icon is in. Icons are
// decoded on the texture cache's workers and scaled down to 256 pixels a
// side, so a hostile service costs neither frames nor much memory. The
// promotion views read the public fields directly.
//
// Design note: a failed request, or an answer without "data" and "apps", is
// asked again only after an exponential back-off with full jitter (1 s
// doubling up to 60 s), per list and per picture, so a phone without network
// sends a handful of requests, not a storm. Every callback checks a liveness
// token first, so a response that arrives after a test reset finds nothing
// to touch.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/network/HttpClient.h"
#include "engine/scene/Node.h"
#include "engine/base/WorkerPool.h"
#include "promo/APP_TYPE.h"
#include "promo/AppListParser.h"
#include "promo/PictureHeader.h"
#include "promo/RetryBackoff.h"

class AppManager {
public:
    static AppManager* getInstance();  // created on first use (drawing the badge pattern), never destroyed
#ifdef SALON_TESTING
    static void resetInstance();  // back to first use: no lists, no pictures, no pending retries
#endif

    // --- Where the service is -------------------------------------------------
    // Scheme and host ("http://127.0.0.1:8080"); the build's SALON_PROMO_URL
    // until set. Only http:// and https:// are taken; a trailing "/" is dropped.
    // Empty: the feed logs once and sends nothing.
    void setServerUrl(const std::string& url);
    const std::string& getServerUrl() const { return serverUrl_; }
    // True when no service is set and no list is in hand: nothing will ever
    // come, so the promotion views show no spinner, no name and no slot at all.
    bool nothingWillCome() const { return serverUrl_.empty() && !isTuiChuLoaded && !isXinLoaded && !isHuoBaoLoaded; }

    // Waits between retries; tests shorten them and fix the seed.
    void setRetrySettings(const RetryBackoff::Settings& settings) { backoff_ = RetryBackoff(settings); }

    // --- Lists ------------------------------------------------------------------
    // Each asks for its list once: never again while it is under way, waiting
    // to be retried, or done.
    void addXinAppHttp();     // new list, type 2
    void addHuoBaoAppHttp();  // hot list, type 5
    void addTuiChuAppHttp();  // exit list, type 1
    void onResponseCallback(engine::HttpClient* client, const engine::HttpResponse& response);

    // --- Pictures ---------------------------------------------------------------
    // The icon of the new, exit or hot app at index; -1 or past the end does nothing.
    void addPngHttp(int index);
    void addPngHttp2(int index);
    void addPngHttp3(int index);
    void onResponseCallbackApp(engine::HttpClient* client, const engine::HttpResponse& response);

    // --- Hot badges -------------------------------------------------------------
    // Sorts Bottom_New ascending in place; the position to re-draw when two
    // neighbours are within 1 of each other, 666 when none are.
    int getNotGoodIndex();

    bool ishadValueFromVector(const std::vector<std::string>& list, const std::string& value) const;
    bool ishadValueFromVector(const std::vector<APP_TYPE>& list, const APP_TYPE& value) const;  // by link

    // A list answer or an icon is still being read or decoded off the main
    // thread (tests pace their frames to real time meanwhile).
    bool isBusy() const { return listsBeingRead_ > 0 || picturesUnderWay_ > 0; }

    virtual bool getisFirst() const { return isFirst_; }
    virtual void setisFirst(bool value) { isFirst_ = value; }

    // --- Read by the views --------------------------------------------------------
    bool isTuiChuLoaded = false;                   // the exit list's answer came (it may have kept no app)
    bool isXinLoaded = false;                      // the new list's did
    bool isHuoBaoLoaded = false;                   // the hot list's did
    int newType = 0;                               // which of the app page's six badge patterns; drawn once
    int Bottom_New[6] = {1, 6, 10, 20, 30, 40};    // hot-list positions with the new-app badge
    std::vector<APP_TYPE> tuiChuApps;              // exit list, arrival order
    std::vector<APP_TYPE> xinApps;                 // new list
    std::vector<APP_TYPE> huoBaoApps;              // hot list
    std::vector<std::string> pngHttpList;          // picture requests sent and not failed
    std::vector<std::string> appHttpList;          // list requests sent and not failed

protected:
    AppManager();
    virtual ~AppManager() = default;

private:
    enum List { kTuiChu = 0, kXin = 1, kHuoBao = 2 };
    static constexpr List kAllLists[3] = {kTuiChu, kXin, kHuoBao};

    void requestList(List list);
    void sendList(List list);
    void scheduleListRetry(List list);
    void addPicture(List list, int index);
    void pictureStep();
    bool picturesMissing();  // an app of some list still waits for its icon
    void startPictureTicker();
    void failPicture(const std::string& tag, const std::string& why);
    struct ListRead {  // what the worker made of a list answer
        AppListParse parse;  // its apps moved into choice
        AppListChoice choice;
    };
    void onListRead(List list, ListRead& read);
    void onPictureDecoded(const std::string& tag, engine::Texture2D* texture, const std::string& why);
    void drawHotBadges();
    bool& loadedFlag(List list);
    std::vector<APP_TYPE>& apps(List list);

    struct Waiting {
        int failures = 0;                   // in a row
        double notBefore = 0.0;             // director time before which it is not asked again
        bool pending = false;               // a retry is scheduled (lists) ...
        engine::WeakPtr<engine::Node> on;   // ... on this scene, which must still be the running one
    };
    bool retryPending(List list) const;

    std::string serverUrl_;
    bool warnedNoServer_ = false;
    bool isFirst_ = true;
    RetryBackoff backoff_;
    Waiting listWaits_[3];
    std::map<std::string, Waiting> pictureWaits_;  // by picture tag
    PictureLimits pictureLimits_;
    int picturesUnderWay_ = 0;  // icons downloading or decoding; at most two
    int listsBeingRead_ = 0;    // list answers on the reader
    std::unique_ptr<engine::WorkerPool> reader_;  // reads list answers; made on first need, joined with the manager
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // callbacks hold it weakly

    static AppManager* instance_;
};
