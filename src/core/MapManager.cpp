// The open stage entries; see MapManager.h.
#include "core/MapManager.h"

#include "engine/base/TestResets.h"

// Holds the open state of the six map entries in one list, created closed with the instance.
// Changes go through the setters, since lookups hand out copies.
MapManager* MapManager::instance_ = nullptr;

MapManager* MapManager::getInstance() {
    if (!instance_) instance_ = new MapManager();
    return instance_;
}

#ifdef SALON_TESTING
void MapManager::resetInstance() {
    delete instance_;
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &MapManager::resetInstance);
}
#endif

void MapManager::onInitMap() {
    // Without this, a second call would leave two entries for each id.
    maps_.clear();
    for (int id = 1; id <= 6; ++id) maps_.push_back(MAP_TYPE{id, false});
}

MAP_TYPE MapManager::getMap(int id) const {
    for (const MAP_TYPE& map : maps_)
        if (map.id == id) return map;
    return MAP_TYPE{id, false};
}

void MapManager::setAllOpen() {
    for (MAP_TYPE& map : maps_) map.open = true;
}

void MapManager::setMapOpen(int id, bool open) {
    // Ids are unique here, so at most one entry changes.
    for (MAP_TYPE& map : maps_)
        if (map.id == id) map.open = open;
}
