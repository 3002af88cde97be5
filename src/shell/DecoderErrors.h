#pragma once
// The decoder's sentence error, handled as the decoder unit's failure.
#include "decode/Decoder.h"
#include "errors/ErrorHandling.h"

namespace orvek {

class DecoderErrors final : public SentenceErrorReport {
  public:
    explicit DecoderErrors(ErrorHandling& errors) : errors_(errors) {}

    void sentenceError(int block) override {
        ErrorHandling::UnitScope unit(errors_, Unit::decoder);
        errors_.raise(code::sentenceError, block);
    }

  private:
    ErrorHandling& errors_;
};

}  // namespace orvek
