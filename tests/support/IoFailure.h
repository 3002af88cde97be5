#pragma once
// The code of the IoError a step throws, or 0 when it throws none.
#include "platform/IoError.h"

namespace orvek::test {

int failureCode(auto&& step) {
    try {
        step();
    } catch (const IoError& e) {
        return e.code;
    }
    return 0;
}

}  // namespace orvek::test
