// The level list; see MakeHairLevelView.h.
#include "stages/salon/MakeHairLevelView.h"

#include <new>
#include <string>
#include <vector>

#include "core/TikoReaderManager.h"
#include "core/TikoSDKManager.h"
#include "engine/base/Log.h"
#include "engine/formats/LayoutReader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "locks/LockView.h"
#include "locks/TikoLockManager.h"
#include "stages/salon/MakeHairLevelIconView.h"
#include "stages/salon/MakeHairLevelTable.h"
#include "stages/salon/MakeHairManager.h"

using namespace engine;

MakeHairLevelView* MakeHairLevelView::create() { return finishCreate(new (std::nothrow) MakeHairLevelView()); }

std::string MakeHairLevelView::targetPicture(int level) { return "3/yangshi" + std::to_string(level) + ".png"; }

std::vector<std::string> MakeHairLevelView::pageLayouts() { return {kLayout, kCardLayout}; }

std::vector<std::string> MakeHairLevelView::pagePictures() {
    std::vector<std::string> names = {kGrayPicture, LockView::kLockPicture};
    // Two levels per row and 6 rows give levels 1 to 12, the same range that addLevelIcon builds
    // cards for; a change to kRows changes both.
    for (int level = 1; level <= 2 * kRows; ++level) names.push_back(targetPicture(level));
    return names;
}

void MakeHairLevelView::onRun() {
    addGrayLayer();
    Node* ui = TikoReaderManager::getNodeFromStudio(kLayout, ALIGN_CENTER, SCALE_SMALL, 768, 1024);
    // The UI node must be set before addLevelIcon, which looks up "quyu" in it to get the width of
    // the rows.
    setUINode(ui);
    addChild(ui);
    addLevelIcon();
    TikoSDKManager::showInterstial();
}

namespace {

// One level card: its target picture and as many of the three stars as it has earned.
Node* levelCard(int level, int row) {
    Node* card = TikoReaderManager::getNodeFromStudio(MakeHairLevelView::kCardLayout, ALIGN_NONE, SCALE_NONE, 768, 1024);
    if (!LayoutReader::isLoaded(card)) return nullptr;  // the list says so once
    // This tag on the card is the row's index from 0; the level number goes on the card's
    // "yangshi" picture later, in addLevelIcon.
    card->setTag(row);
    if (auto* picture = dynamic_cast<Sprite*>(card->getChildByName("yangshi"))) {
        if (Texture2D* texture = TextureCache::getInstance().addImage(MakeHairLevelView::targetPicture(level)))
            picture->setTexture(texture);
        else
            log("MakeHairLevelView: no target picture for level %d", level);
    }
    const int stars = MakeHairManager::getInstance()->getScore(level);
    // Star s shows when the score is at least s: a score of 2 shows "xing1" and "xing2" and hides
    // "xing3", and a score of 0 hides all three.
    if (Node* starRow = card->getChildByName("xing"))
        for (int s = 1; s <= 3; ++s)
            if (Node* star = starRow->getChildByName("xing" + std::to_string(s))) star->setVisible(stars >= s);
    return card;
}

}  // namespace

// Builds each row with its number, its two cards and their locks, then hands all the rows to the
// list in one call. Without the "quyu" area the rows are 640 wide.
void MakeHairLevelView::addLevelIcon() {
    Node* area = getUINode() ? getUINode()->getChildByName("quyu") : nullptr;
    const float width = area ? area->getContentSize().width : 640.f;
    std::vector<TikoListIconView*> rows;
    bool cardsLoad = true;
    for (int i = 0; i < kRows; ++i) {
        // Row index 0 holds levels 1 and 2, and index 5 holds 11 and 12. The row's number is this
        // left level, from which MakeHairLevelIconView works out both cards' levels on a tap.
        const int left = 2 * i + 1;
        MakeHairLevelIconView* row = MakeHairLevelIconView::create();
        if (!row) continue;
        row->setIsClickEffect(false);
        row->setIconName("level");
        row->setIconNum(left);
        row->setListView(this);
        // A card file that does not load is not read again for every card.
        Node* first = cardsLoad ? levelCard(left, i) : nullptr;
        // The right card is tried only when the left one loaded, so after a failure both are null.
        Node* second = first ? levelCard(left + 1, i) : nullptr;
        // Clearing cardsLoad makes the later rows skip loading and keeps this message to one line
        // in the log. The rows are still added, without cards.
        if (!first && cardsLoad) {
            log("MakeHairLevelView: 2_level_icon.csb did not load; the list has no cards");
            cardsLoad = false;
        }
        row->addMoreNode(first, second, Size(width, kRowHeight));
        int level = left;
        for (Node* card : {first, second}) {
            Node* picture = card ? card->getChildByName("yangshi") : nullptr;
            if (picture) {
                // The picture carries its level as its tag before it is handed to the lock
                // manager. MakeHairLevelIconView asks about the lock on this same "yangshi" node
                // when the card is tapped.
                picture->setTag(level);
                TikoLockManager::getInstance()->addNodeLock(picture);
            }
            // Counted even when a card is missing, so the right picture always gets the even
            // level.
            ++level;
        }
        row->retain();  // the list takes over this reference
        rows.push_back(row);
    }
    addIconView(&rows, LIST_VERTICAL);
    onRunEndSlideStart();
}
