// Reading the promotion service's list answers, and the package name of a
// store link. Pure functions: no engine, no game state, so the fuzzer and
// the tests call them directly.
//
// Design note: an app is kept only when every member it has is of the right
// type and no address is over-long; one bad app never spoils its neighbours.
// A member that is missing (or null) reads as 0 or "". Nothing here logs, and
// what was left out comes back as counts, never as one text per element: a
// hostile answer of a million bad elements costs a counter, not a million
// lines.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One app as the service describes it.
struct PromoAppFields {
    int id = 0;
    std::string name;
    std::string link;
    std::string image;
    std::string image2;
    std::string image1;
};

struct AppListParse {
    static constexpr size_t kNameChars = 40;        // a longer name is cut (at a character boundary)
    static constexpr size_t kAddressBytes = 2048;   // a longer link or picture address drops its app

    bool isJson = false;                 // the body is a JSON object at its root
    bool hasApps = false;                // and "data" is an object holding an "apps" array (maybe empty)
    std::string error;                   // why it is not, when it is not (our text)
    std::vector<PromoAppFields> apps;    // the well-formed apps, in order
    size_t elements = 0;                 // elements of "apps", good or bad
    // Elements left out, by reason.
    size_t notObjects = 0;               // the element is not an object
    size_t wrongTypes = 0;               // some member has the wrong type
    size_t overLong = 0;                 // a link or picture address longer than kAddressBytes
    size_t namesCut = 0;                 // kept, with the name cut to kNameChars
};

// The body of a list answer: {"data": {"apps": [ {...}, ... ]}}.
AppListParse parseAppList(const char* data, size_t size);

// Which apps of an answer a list keeps: in the answer's order, those with an
// icon address, not installed and not sharing a link with an app kept
// before, at most `most`.
struct AppListChoice {
    std::vector<PromoAppFields> kept;
    std::vector<std::string> installedNamed;  // the first `most` installed package names, for the log
    // Apps left out, by reason.
    size_t noImage = 0;
    size_t installed = 0;
    size_t sameLink = 0;
    size_t pastLimit = 0;
};
AppListChoice chooseApps(std::vector<PromoAppFields> apps, const std::vector<std::string>& installed, size_t most);

// The first `chars` characters of UTF-8 text (a byte that is not a
// continuation byte starts a character), never ending inside one.
std::string cutUtf8(const std::string& text, size_t chars);

// The part of a store link after its first "="; the whole link without one.
std::string packageNameOf(const std::string& link);
