// Reading the promotion service's list answers, and the package name of a
// store link. Pure functions: no engine, no game state, so the fuzzer and
// the tests call them directly.
//
// Design note: an app is kept only when every member it has is of the right
// type; one bad app never spoils its neighbours. A member that is missing (or
// null) reads as 0 or "". Nothing here logs: the caller gets the reasons as
// our own text (indices and member names, never the server's text).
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
    bool isJson = false;                 // the body is a JSON object at its root
    std::string error;                   // why it is not, when it is not (our text)
    std::vector<PromoAppFields> apps;    // the well-formed apps, in order
    std::vector<std::string> dropped;    // one line per element left out (our text)
};

// The body of a list answer: {"data": {"apps": [ {...}, ... ]}}.
AppListParse parseAppList(const char* data, size_t size);

// The part of a store link after its first "="; the whole link without one.
std::string packageNameOf(const std::string& link);
