/*
 * Keeps the fixed texts as inline constants, one object for all including files.
 */
#pragma once
// Fixed texts shown on row 24 and written into files.
#include <string>

namespace orvek::text {

inline const std::string navStatusNoLog = " F1= EXIT,  F8=REFRESH";
inline const std::string navStatusLog = " F1=EXIT,  F5=LOG MESSAGE,  F8=REFRESH  LOG FILE: ";
// 24 characters of text and 40 blanks make 64, enough to cover a longer text left on the row.
inline const std::string writingLog = "WRITING LOG FILE TO DISK" + std::string(40, ' ');
inline const std::string spaceBarToMenu = "PRESS SPACE BAR TO EXIT TO MENU";
inline const std::string replayEnded = "REPLAY ENDED, PRESS ENTER TO RETURN TO MENU";
inline const std::string simulateEnded = "SIMULATE ENDED, PRESS ENTER TO RETURN TO MENU";
inline const std::string dataLossTimer = " SEC DATA LOSS TIMER, ENTER TO CONTINUE   TIME= ";
inline const std::string crLf = "\r\n";

}  // namespace orvek::text
