#include "nav/NavReplay.h"

#include "records/StatusTexts.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

namespace {

// Replay is a block of the main program's NAV part.
constexpr int kNavBlock = 8000;

}  // namespace

void NavReplay::replayNavigation() {
    texts_.promptText = "";
    prompts_.openPromptWindow();
    screen_.locate(5, 5);
    const double type =
        keyboard_.inputNumber("ENTER REPLAY FILE TYPE:  1=CAPTURE, 2=LOG <ENTER>  ", false, true);
    input_.replayType = type <= 1 ? 0 : (type >= 2 ? 1 : type);

    screen_.cls();
    dialogs_.promptInputFile();
    texts_.statusLineText = text::spaceBarToMenu;
    display_.drawNavFrame();
    prompts_.showStatusLine();

    while (!replay_.dataFileAtEnd(kNavBlock)) {
        nav_.errorFlag = errorFlag::none;
        replay_.readFileSentence();
        const std::string pressed = keyboard_.pollKey();
        if (pressed == key::space) break;
        if (pressed == key::f2) instruments_.switchScreen();
        replayLine();
    }

    pump_.disableLogTimer();
    texts_.statusLineText = text::replayEnded;
    prompts_.messageWaitEnter();
    throw ToMainMenu{};  // the main menu closes the file
}

// The line in currentSentence onto the screen; a new waypoint is looked up
// first, so that it appears with its description.
void NavReplay::replayLine() {
    navState_.savedWaypointId = nav_.waypointId;
    if (input_.replayType == 0) {
        instruments_.takeSentence();
        decoder_.decodeSentence();
    }
    if (input_.replayType == 1) reader_.parseLogLine();
    if (nav_.waypointId != navState_.savedWaypointId) {
        navState_.previousWaypointId = navState_.savedWaypointId;
        waypoints_.lookUpWaypoint();
    }
    computations_.computeTimeToGo();
    instruments_.showValues();
    if (nav_.errorFlag == errorFlag::none) nav_.statusMessage.clear();
}

}  // namespace orvek
