// Level play's level list: twelve target cards, two to a row, each with the
// stars it has earned, the last four behind a padlock until a video is
// watched. It slides in over the dimmed salon page.
#pragma once

#include "kits/TikoListView.h"

class MakeHairLevelView : public TikoListView {
public:
    static constexpr int kRows = 6;             // two levels each
    static constexpr float kRowHeight = 280.f;

    static MakeHairLevelView* create();  // autoreleased; null when building fails

    void onRun() override;
    // Builds the six rows from the level table's pictures and the stored stars.
    void addLevelIcon();

    // Level L's target picture.
    static std::string targetPicture(int level);

protected:
    MakeHairLevelView() = default;
};
