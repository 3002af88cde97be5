#pragma once
// DECODE7: one NMEA 0183 sentence into the navigation data record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "decode/Receiver.h"
#include "records/Configuration.h"
#include "records/NavData.h"

namespace orvek {

namespace decode {
class CommaScan;
struct Field;
struct SentenceType;
enum class Then : std::uint8_t;
}  // namespace decode

// Where the decoder reports the sentence error, a sentence with too many or
// too few fields; the owner decides what it costs (in ORVEK a beep, errorFlag
// and the emptied sentence). Decoding goes on after the report.
class SentenceErrorReport {
  public:
    virtual void sentenceError(int block) = 0;

  protected:
    ~SentenceErrorReport() = default;
};

// How the last sentence went, for telling which sentences a profile reads.
struct DecodeOutcome {
    bool recognised = false;
    bool faulted = false;  // a field too long for its width
    bool notLast = false;  // too many or too few fields
    // Read without a decoding fault or a not-last-field error.
    bool whole() const { return recognised && !faulted && !notLast; }
};

class Decoder {
  public:
    Decoder(NavData& nav, const Configuration& config, SentenceErrorReport& errors)
        : nav_(nav), config_(config), errors_(errors) {}

    // Decodes currentSentence into the record (the sentence types are
    // described in SentenceTypes.cpp). A field too long for its width empties
    // currentSentence and the rest of the sentence goes unread; a sentence
    // with too many or too few fields sets statusMessage and, for most types,
    // reports the sentence error.
    void decodeSentence();

    // Classic unless the user asks for modern; the record's fields, widths
    // and messages are the same in both.
    void setReceiver(Receiver receiver) { modern_ = receiver == Receiver::modern; }
    Receiver receiver() const { return modern_ ? Receiver::modern : Receiver::classic; }

    const DecodeOutcome& outcome() const { return outcome_; }

  private:
    const decode::SentenceType* recognise(std::size_t firstComma);
    void decodeFields(const decode::SentenceType& type, std::size_t firstComma,
                      decode::CommaScan& commas);
    void decodeLonger(const decode::SentenceType& type, std::string_view sentence,
                      std::size_t previous, std::size_t comma, std::size_t count,
                      decode::CommaScan& commas);
    bool store(const decode::Field& field, std::string_view text);  // true: it faulted
    void fault();
    void afterField(decode::Then step);
    void finalStep();

    NavData& nav_;
    const Configuration& config_;
    SentenceErrorReport& errors_;
    bool modern_ = false;
    DecodeOutcome outcome_;
};

}  // namespace orvek
