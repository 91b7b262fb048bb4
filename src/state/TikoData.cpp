// The shared game state; see TikoData.h.
#include "state/TikoData.h"

#include "engine/base/Log.h"
#include "engine/base/TestResets.h"
#include "engine/render/RenderTexture.h"

// Creates the one shared state object on first use and implements the parts of it that need more
// than a plain assignment: ownership of the snapshot texture, checked access to the hair parts,
// and text splitting. The destructor gives back the held snapshot, so deleting the instance in a
// test reset leaves no reference behind.
TikoData* TikoData::instance_ = nullptr;

TikoData* TikoData::getInstance() {
    if (!instance_) instance_ = new TikoData();
    return instance_;
}

#ifdef SALON_TESTING
void TikoData::resetInstance() {
    delete instance_;
    // Without this the next getInstance would return the deleted object instead of building a
    // fresh one.
    instance_ = nullptr;
}
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &TikoData::resetInstance);
}
#endif

TikoData::~TikoData() {
    if (saveFace_) saveFace_->release();
}

void TikoData::setSaveFace(engine::RenderTexture* texture) {
    if (texture) texture->retain();  // first, so that setting the held texture again keeps it alive
    if (saveFace_) saveFace_->release();
    saveFace_ = texture;
}

TOUFA_PART TikoData::getToufaPart(int part) const {
    // TOUFA_STATE::part indexes parts[p - 1] with no check of its own, so 0 or 6 would fall
    // outside the array.
    if (TOUFA_STATE::isPart(part)) return toufa_.part(part);
    engine::log("TikoData: there is no hair part %d", part);
    return TOUFA_PART{};
}

void TikoData::setToufaPart(int part, const TOUFA_PART& value) {
    if (TOUFA_STATE::isPart(part)) toufa_.part(part) = value;
    else engine::log("TikoData: there is no hair part %d to set", part);
}

std::vector<std::string> TikoData::getStringVector(std::string text, std::string separator) const {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        if (!text.empty()) pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    // "a,,b" at ",": start 0 gives "a", start 2 hits at once and gives nothing, start 3 finds no
    // hit, gives "b" and stops.
    while (start <= text.size()) {
        const size_t hit = text.find(separator, start);
        const size_t end = (hit == std::string::npos) ? text.size() : hit;
        if (end > start) pieces.push_back(text.substr(start, end - start));
        if (hit == std::string::npos) break;
        start = hit + separator.size();
    }
    return pieces;
}
