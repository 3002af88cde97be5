/*
 * Asks for the input file and for append or new, each through the prompt window and one typed
 * line.
 */
#include "input/InputDialogs.h"

#include <string>

namespace orvek {

namespace {

constexpr int kBlockFileOpen = 220;

const std::string kDefaultInputFile = "ORVEK.CAP";

}  // namespace

void InputDialogs::promptInputFile() {
    texts_.promptText.clear();
    prompts_.openPromptWindow();
    input_.inputFileName = keyboard_.inputLine("ENTER INPUT FILE NAME & EXT : ");
    if (input_.inputFileName.empty()) input_.inputFileName = kDefaultInputFile;
    // While simulating, only the name is stored and the replay file is left alone.
    if (input_.simulating != 0) return;
    replay_.open(input_.inputFileName, kBlockFileOpen);
}

std::optional<FileMode> InputDialogs::askAppendOrNew() {
    texts_.promptText = "APPEND TO EXISTING FILE OR CREATE NEW: A/N <ENTER> ";
    prompts_.openPromptWindow();
    const std::string answer = keyboard_.inputLine();
    if (answer.empty() || answer == "N" || answer == "n") return FileMode::write;
    if (answer == "A" || answer == "a") return FileMode::append;
    // The whole answer is compared, so "AB" ends here too.
    return std::nullopt;
}

}  // namespace orvek
