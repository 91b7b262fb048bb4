// The base of the pages that show the styled girl (the salon and the show):
// the hair model's picture paths and refreshes, and the dress-up layers with
// the fly-in of a chosen list icon.
//
// Design note: the layers keep no state of their own. Every refresh reads
// TikoData, so rebuilding twice gives the same picture and a page built later
// shows what the salon left. The hair lives in the UI node's "toufa"
// containers (there may be several, so that the back hair can stand behind
// the body and the front strands over the face); every sprite there carries
// its part as tag and its length as name.
#pragma once

#include <string>
#include <vector>

#include "core/TikoBaseView.h"
#include "state/TOUFA_PART.h"

class TikoListIconView;


class SaveFaceView : public TikoBaseView {
public:
    static constexpr float kFlyTime = 0.6f;       // the flying icon's trip, two turns
    static constexpr float kHalfTurnTime = 0.15f;

    // --- The hair model ----------------------------------------------------------
    static TOUFA_PART getHairPart(int part);  // parts 1..5; the default part outside
    static void setHairLength(int part, int length);
    static void setHairStyle(int part, int style);
    static void setHairColour(int part, int colour);
    // The picture of a hair part: "" for a bad length name, part or style.
    static std::string getTouFaUrl(const std::string& lengthName, int part);
    std::string getTouFaUrl(engine::Node* sprite) const;  // by the sprite's name and tag; "" for null
    static int lengthCode(const std::string& lengthName);  // 1..3, 0 for any other name

    // Shows exactly the sprite of the part's current length; hides its other two.
    void onTouFaChangDu(int part);
    // Every sprite of the part (hidden lengths too) takes its picture from the model.
    void onTouFaZhi(int part);
    void onTouFaDaJuan(int part);
    void onTouFaXiaoJuan(int part);
    void onTouFaYanse(int part);

    // --- The girl --------------------------------------------------------------------
    static constexpr float kEyesOpen = 1.8f;
    static constexpr float kEyesShut = 0.1f;
    static constexpr int kBlinkTag = 0x626c;
    void changeGirl();  // body and eyelids of the skin tone SelectRole
    void onEye();       // the blink, for ever: 1.8 s open, 0.1 s shut
    // Every picture a page rebuilt from TikoData now loads for the girl: body,
    // eyelids, each part's picture at all three lengths, the dress-up items.
    static std::vector<std::string> lookPictures();

    // --- Dress-up layers ------------------------------------------------------------
    // With an icon: its picture flies from start (world) onto the holder and the
    // layer changes when it lands, with the sparkle. Without: the layer is
    // rebuilt at once from TikoData, sparkling when particles is true.
    void addMakeUpYiFu(bool particles, TikoListIconView* icon, engine::Vec2 start);
    void addMakeUpTouShi(bool particles, TikoListIconView* icon, engine::Vec2 start);
    void addMakeUpXiangLian(bool particles, TikoListIconView* icon, engine::Vec2 start);
    void addMakeUpErHuan(bool particles, TikoListIconView* icon, engine::Vec2 start);
    // The fly-in of one icon onto holder; key names the layer it rebuilds on landing.
    void addListIcon(engine::Node* holder, TikoListIconView* icon, engine::Vec2 start, std::string key);

    // --- Walks over the hair --------------------------------------------------------
    // Calls fn(sprite) for every child of every "toufa" container of the UI node.
    template <class Fn>
    void forEachHair(Fn fn) const;

protected:
    SaveFaceView() = default;

private:
    struct DressLayer;
    static const DressLayer* dressLayer(const std::string& key);  // null for an unknown key
    void addMakeUp(const DressLayer& layer, bool particles, TikoListIconView* icon, const engine::Vec2& start);
    void refreshTextures(int part);
};

template <class Fn>
void SaveFaceView::forEachHair(Fn fn) const {
    engine::Node* ui = getUINode();
    if (!ui) return;
    for (engine::Node* child : ui->getChildren()) {
        if (child->getName() != "toufa") continue;
        for (engine::Node* hair : child->getChildren()) fn(hair);
    }
}
