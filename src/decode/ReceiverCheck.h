#pragma once
// What a receiver's sentence asks of the decoder, for telling the user which
// profile their receiver needs.
#include <string_view>

namespace orvek {

// The line is one of the GPS sentence types (GLL, VTG, BWC, APA, XTE, RMB,
// RMC, APB, BPI) under any talker the modern profile accepts.
bool isGpsListSentence(std::string_view sentence);

// The line is one of the GPS sentence types and the classic profile decodes
// it without a decoding fault or a sentence error.
bool classicReadsWhole(std::string_view sentence);

}  // namespace orvek
