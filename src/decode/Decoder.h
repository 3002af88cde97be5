#pragma once
// DECODE7: one NMEA 0183 sentence into the navigation data record.
#include "errors/ErrorHandling.h"
#include "records/Configuration.h"
#include "records/NavData.h"

namespace orvek {

class Decoder {
public:
    Decoder(NavData& nav, const Configuration& config, ErrorHandling& errors)
        : nav_(nav), config_(config), errors_(errors) {}

    // Decodes currentSentence (see the field tables in the .cpp).
    void decodeSentence();

private:
    NavData& nav_;
    const Configuration& config_;
    ErrorHandling& errors_;
};

}  // namespace orvek
