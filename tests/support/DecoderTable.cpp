/*
 * Puts a world's navigation record into a known state and later compares it with the expected
 * outcome; the test decodes its sentence between the two calls, on the same World.
 */
#include "support/DecoderTable.h"

#include <gtest/gtest.h>

namespace orvek::test::decoder_table {

void prepare(World& w, const Settings& settings, const std::string& sentence,
             const std::vector<Value>& before) {
    Configuration& config = w.config();
    config.loranSource = settings.loranSource;
    config.gpsSource = settings.gpsSource;
    config.latLonFormat = settings.latLonFormat;
    NavData& nav = w.nav();
    for (const auto& [name, field] : kFields) nav.*field = kOld;
    // After the markers, or kOld would overwrite these. A preset field the sentence leaves alone
    // must still be in want.changed, as expectOutcome otherwise expects kOld.
    for (const Value& v : before) nav.*v.field = v.text;
    nav.currentSentence = sentence;
}

void expectOutcome(World& w, const std::string& sentence, const Outcome& want) {
    const NavData& nav = w.nav();
    for (const auto& [name, field] : kFields) {
        std::string expected = kOld;
        // No break: of two entries for one field the later wins.
        for (const Value& v : want.changed)
            if (v.field == field) expected = v.text;
        EXPECT_EQ(nav.*field, expected) << name;
    }
    EXPECT_EQ(nav.statusMessage, want.statusMessage);
    EXPECT_EQ(nav.errorFlag, want.errorFlag);
    EXPECT_EQ(w.countTones(0), want.errorFlag == 2 ? 1 : 0);
    EXPECT_EQ(nav.currentSentence, want.after == Sentence::kept ? sentence : "");
}

}  // namespace orvek::test::decoder_table
