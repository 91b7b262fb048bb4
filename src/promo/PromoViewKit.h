// What the promotion views share: the loading spinner, filling a slot with
// an app's icon and name, random picks without repeats, the slide-in, the
// banner rule and opening a tapped app through the host.
//
// Design note: the views keep list indices, never pointers into the feed's
// lists, so a retry that runs later always looks its app up again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "promo/APP_TYPE.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace PromoViewKit {

constexpr const char* kSpinnerName = "app_loading";
constexpr const char* kNewBadge = "apps/more_new.png";
constexpr const char* kClickSound = "apps/click_btn.mp3";
constexpr float kSlideTime = 0.5f;

// The turning spinner "app_loading": scaled 0.5, once round every 8 s.
engine::Sprite* makeSpinner();

// Shows the slot in white, writes the app's name into its child "name" (when
// nameLabel is null) or into nameLabel, and renames the slot after the app's
// key (its name, unless an earlier app of the list has the same one).
// With a picture: puts it behind the slot (z -1), centred and scaled to the
// slot's size (picture size + pad), takes the slot's spinner away and returns
// the icon sprite. Without one: returns null and leaves the spinner.
engine::Sprite* fillSlot(engine::Node* slot, const APP_TYPE& app, float pad = 0.f,
                         engine::Node* nameLabel = nullptr, const std::string& shownName = std::string());

// How often a view looks whether its lists have come, and a slot that shows
// its app but not yet its icon looks for the picture again. Such a slot never
// holds up the slots after it.
constexpr float kListWait = 0.1f;
constexpr float kPictureWait = 0.1f;

// Runs step on view every kListWait under tag, until the view stops that tag.
void waitForLists(engine::Node* view, int tag, std::function<void()> step);

// Runs fill(slot) on view after kPictureWait, unless the slot has gone by then.
void lookAgain(engine::Node* view, engine::Node* slot, std::function<void(engine::Node*)> fill);

// The first child of holder that shows an app but still waits for its picture
// (visible, no "icon" child; the spinner itself aside); null when none.
engine::Node* firstWaitingSlot(engine::Node* holder);

// The name as the home button's bubbles show it: up to 36 bytes whole; a
// longer one cut to 36 bytes, or to min(length, 33 + number of "-") when it
// has dashes, and always back to the last whole UTF-8 character.
std::string cutName(const std::string& name);

// Takes a random element out of pool (the others keep their order), appends
// it to used and returns it; -1 when the pool is empty.
int pickWithoutRepeat(std::vector<int>& pool, std::vector<int>& used);

// Starts node at x = -window width and eases it back to (0, 0) in 0.5 s.
void slideIn(engine::Node* node);

// Shows the banner again unless parent still holds an app page, an exit
// dialog or a guess-you-like pop-up, or the UI layer holds the pop-up.
void applyBannerRule(engine::Node* parent);

// Calls the host with the link of the first app in list whose key is name
// (the name a filled slot has); false when none.
bool openFirstNamed(const std::vector<APP_TYPE>& list, const std::string& name);

// Adds the "new" badge at (0.95 w, 0.95 h) of the slot.
void addNewBadge(engine::Node* slot);

}  // namespace PromoViewKit
