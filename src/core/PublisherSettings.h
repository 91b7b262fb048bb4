// The publisher's details that the pages show: the filing number on the
// home page and the support address in the support dialog. They are build
// settings (CMake: -DSALON_FILING_NUMBER=..., -DSALON_SUPPORT_EMAIL=...);
// an empty one is not set, and its line is not shown at all.
#pragma once

#include <string>

class PublisherSettings {
public:
    static const std::string& getFilingNumber();  // "" when the build sets none
    static const std::string& getSupportEmail();  // "" when the build sets none

#ifdef SALON_TESTING
    // Stand-ins for the build's values until resetForTests.
    static void setForTests(const std::string& filingNumber, const std::string& supportEmail);
    static void resetForTests();
#endif
};
