// What the engine needs to know of the app that runs on it: the names under
// which the app keeps its files and opens its window. The engine has no
// names of its own; the app hands its identity in before it opens the store
// or a window, and the services read it from here.
#pragma once

#include <string>

namespace engine {

struct AppIdentity {
    // The data folder's name: $XDG_DATA_HOME/<dataFolder>, else
    // $HOME/.local/share/<dataFolder>, else ./<dataFolder>-data.
    std::string dataFolder = "app";
    std::string storeFile = "app.db";  // the key-value store's file in that folder
    int storeApplicationId = 0;        // SQLite application_id that marks a store file as the app's
    std::string windowTitle;           // the window's title when the caller names none
    // An environment variable that, when set, forces SDL's software
    // renderer; "" for none.
    std::string softwareRendererVariable;
};

void setAppIdentity(const AppIdentity& identity);
const AppIdentity& getAppIdentity();

}  // namespace engine
