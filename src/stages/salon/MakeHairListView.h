// The salon's item list: a vertical strip at the right edge that the tool box
// fills on demand with skin tones, clothes, head ornaments, necklaces,
// earrings or dye colours, the "clear" icon first.
//
// Design note: the list remembers which list it shows, so asking for the same
// one again keeps its icons and scroll place; showing list 1 hides the strip
// and forgets, so the next ask builds afresh.
#pragma once

#include "kits/TikoListView.h"

// Which item list the salon shows.
enum MAKE_HAIR_LIST : int {
    MAKE_HAIR_LIST_NONE = 1,       // hidden
    MAKE_HAIR_LIST_FUSE = 2,       // skin tones
    MAKE_HAIR_LIST_YIFU = 3,       // clothes
    MAKE_HAIR_LIST_TOUSHI = 4,     // head ornaments
    MAKE_HAIR_LIST_XIANGLIAN = 5,  // necklaces
    MAKE_HAIR_LIST_ERHUAN = 6,     // earrings
    MAKE_HAIR_LIST_YANSE = 7,      // dye colours
};

class MakeHairListView : public TikoListView {
public:
    // One list's items: numbers 1..count, picture prefix + n + ".png", the
    // plain icon name for numbers below firstMarked and the marked name from it.
    struct Items {
        MAKE_HAIR_LIST list;
        int count;
        const char* prefix;
        const char* name;
        const char* markedName;
        int firstMarked;
    };
    static const Items* findItems(int list);  // null for lists without items

    static MakeHairListView* create();  // autoreleased; null when building fails

    void onRun() override;
    void onAddList(MAKE_HAIR_LIST list);
    int getCurrentList() const { return currentList_; }

protected:
    MakeHairListView() = default;

private:
    int currentList_ = MAKE_HAIR_LIST_NONE;
};
