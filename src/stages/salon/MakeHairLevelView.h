// Level play's level list: twelve target cards, two to a row, each with the
// stars it has earned, the last four behind a padlock until a video is
// watched. It slides in over the dimmed salon page.
#pragma once

#include <string>
#include <vector>

#include "kits/TikoListView.h"

class MakeHairLevelView : public TikoListView {
public:
    static constexpr int kRows = 6;             // two levels each
    static constexpr float kRowHeight = 280.f;
    static constexpr const char* kLayout = "2_level.csb";
    static constexpr const char* kCardLayout = "2_level_icon.csb";  // one card

    static MakeHairLevelView* create();  // autoreleased; null when building fails

    void onRun() override;
    // Builds the six rows from the level table's pictures and the stored stars.
    void addLevelIcon();

    // Level L's target picture.
    static std::string targetPicture(int level);
    // What the list loads, so that the salon's row can have it decoded behind
    // the loading cover: its two layouts, and its backdrop, padlock and every
    // level's target picture.
    static std::vector<std::string> pageLayouts();
    static std::vector<std::string> pagePictures();

protected:
    MakeHairLevelView() = default;
};
