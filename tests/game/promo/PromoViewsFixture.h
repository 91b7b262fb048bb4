// The promotion views' fixture: the game fixture on the generated asset
// tree, a recording host, and a feed filled by hand (apps with tiny
// pictures, or the sample icons).
#pragma once

#include <string>
#include <vector>

#include "GameFixture.h"
#include "bridge/HostBridge.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Texture2D.h"
#include "play/TestHost.h"
#include "promo/AppManager.h"

class PromoViewsFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        useAssetTree();
        HostBridge::getInstance()->setHost(&host);
    }

    // A picture the views can show: a tiny blank texture, or a sample icon.
    static PromoPicture tinyPicture() { return hold(engine::Texture2D::create(8, 8)); }
    static PromoPicture iconPicture(const std::string& name) {
        return hold(engine::TextureCache::getInstance().addImage(std::string(SALON_ASSET_TREE) + "/promo/icons/" + name + ".png"));
    }
    static PromoPicture hold(engine::Texture2D* texture) {
        if (!texture) return nullptr;
        texture->retain();
        return PromoPicture(texture, [](engine::Texture2D* t) { t->release(); });
    }

    // n apps named prefix0..; every one with a picture unless withPictures is false.
    static std::vector<APP_TYPE> makeApps(const std::string& prefix, int n, bool withPictures = true) {
        std::vector<APP_TYPE> apps;
        for (int i = 0; i < n; ++i) {
            APP_TYPE app;
            app.id = i;
            app.name = prefix + std::to_string(i);
            app.link = "https://play.example/store?id=com.example." + app.name;
            if (withPictures) app.picture = tinyPicture();
            apps.push_back(app);
        }
        return apps;
    }

    // Fills the feed as if its three lists had arrived.
    static void fillFeed(int exits, int news, int hots, bool first = false) {
        AppManager* feed = AppManager::getInstance();
        feed->tuiChuApps = makeApps("exit", exits);
        feed->xinApps = makeApps("new", news);
        feed->huoBaoApps = makeApps("hot", hots);
        feed->isTuiChuLoaded = exits > 0;
        feed->isXinLoaded = news > 0;
        feed->isHuoBaoLoaded = hots > 0;
        feed->setisFirst(first);
    }

    size_t opened(const std::string& link) const { return host.countCalls("onApp:" + link); }
    size_t openedAny() const {
        size_t n = 0;
        for (const std::string& call : host.getCalls()) n += call.rfind("onApp", 0) == 0 ? 1 : 0;
        return n;
    }

    TestHost host;
};
