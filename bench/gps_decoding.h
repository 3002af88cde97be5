#pragma once
// A decoder for GPS sentences built from the records alone, for the
// benchmarks: what a sentence error costs the program is not the decoder's.
#include "decode/Decoder.h"
#include "records/Configuration.h"
#include "records/NavData.h"

namespace orvek::bench {

struct GpsDecoding {
    struct IgnoredErrors final : SentenceErrorReport {
        void sentenceError(int) override {}
    };

    GpsDecoding() {
        config.gpsSource = 1;
        config.latLonFormat = 1;
    }

    NavData nav;
    Configuration config;
    IgnoredErrors errors;
    Decoder decoder{nav, config, errors};
};

}  // namespace orvek::bench
