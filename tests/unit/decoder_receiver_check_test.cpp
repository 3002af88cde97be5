// Which real lines the classic profile reads whole: what --ports tells the
// user about their receiver.
#include <gtest/gtest.h>

#include <string>

#include "decode/ReceiverCheck.h"

namespace orvek {
namespace {

struct Line {
    const char* sentence;
    bool gpsList;
    bool classicWhole;
};

const Line kLines[] = {
    {"$GPRMC,220952.00,A,4742.21,N,01200.75,E,0.0,0.0,181223,0.0,E*5A", true, true},
    // Another talker: not recognised by classic.
    {"$GNRMC,074150.799,V,,,,,,,250215,,,N*52", true, false},
    // Four decimals of minutes: a decoding fault.
    {"$GPRMC,092750.000,A,5452.4400,N,01236.0616,E,5.61,125.18,310713,,,A*6C", true, false},
    // Time and status after the position: the not-last-field error.
    {"$GPGLL,,,,,142816.359,V,N*7D", true, false},
    {"$GPXTE,V,V,,,N,S*43", true, false},
    {"$GPAPB,A,A,0.000,R,N,V,V,213.9,T,,213.9,T,213.9,T,A*68", true, true},
    // Not GPS-list types, proprietary and LORAN lines.
    {"$GPGSV,3,1,10,03,41,050,46,07,60,317,49,08,34,315,45,11,35,148,45*71", false, false},
    {"$PGRME,,M,,M,,M*00", false, false},
    {"$LCGLL,4916.45,N,12311.12,W*63", false, false},
    {"$GPRMA,A,4916.45,N,12311.12,W,,,1,2,3", false, false},
    {"$gpgll,4916.45,N,12311.12,W*71", false, false},
    {"GLL,1", false, false},
    {"", false, false},
};

TEST(ReceiverCheck, ClassicReadsWholeOnlyGpsLinesWithoutAFaultOrError) {
    for (const Line& line : kLines) {
        SCOPED_TRACE(line.sentence);
        EXPECT_EQ(isGpsListSentence(line.sentence), line.gpsList);
        EXPECT_EQ(classicReadsWhole(line.sentence), line.classicWhole);
    }
}

}  // namespace
}  // namespace orvek
