// Which entries of the stage map are open. All six start closed and loading
// the stored progress opens every one of them, so in play all are open.
#pragma once

#include <vector>

struct MAP_TYPE {
    int id = 0;
    bool open = false;
};

class MapManager {
public:
    static MapManager* getInstance();  // created on first use (entries 1..6, closed), never destroyed
#ifdef SALON_TESTING
    static void resetInstance();
#endif

    void onInitMap();  // the six entries, ids 1 to 6, all closed
    // A copy of the entry with that id; an entry with that id, closed, when there is none.
    MAP_TYPE getMap(int id) const;
    void setAllOpen();  // at load: every entry open, whatever the store holds
    // Opens or closes one entry; an id that is not on the map is ignored.
    void setMapOpen(int id, bool open);

private:
    MapManager() { onInitMap(); }

    std::vector<MAP_TYPE> maps_;
    static MapManager* instance_;
};
