// The publisher's details; see PublisherSettings.h.
#include "core/PublisherSettings.h"

#include "core/PublisherSettingsBuild.h"  // generated: the build's two strings
#include "engine/base/TestResets.h"

namespace {

// Holds the two publisher texts in one block, filled from the build's strings on first use and
// handed out by reference. Test builds can overwrite the block and restore it.
struct Values {
    std::string filingNumber = SALON_FILING_NUMBER_TEXT;
    std::string supportEmail = SALON_SUPPORT_EMAIL_TEXT;
};

Values& values() {
    static Values* v = new Values();  // never destroyed
    return *v;
}

}  // namespace

const std::string& PublisherSettings::getFilingNumber() { return values().filingNumber; }
const std::string& PublisherSettings::getSupportEmail() { return values().supportEmail; }

#ifdef SALON_TESTING
namespace {
const engine::TestResets::Registrar kReset(engine::TestResets::Phase::Others, &PublisherSettings::resetForTests);
}

void PublisherSettings::setForTests(const std::string& filingNumber, const std::string& supportEmail) {
    values().filingNumber = filingNumber;
    values().supportEmail = supportEmail;
}

// Assigns into the same block instead of replacing it, so references handed out earlier stay valid
// and show the build's texts again.
void PublisherSettings::resetForTests() { values() = Values(); }
#endif
