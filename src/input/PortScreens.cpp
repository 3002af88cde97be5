/*
 * Runs the wait for port data and the data-loss alarm. The wait polls the keyboard and
 * input_.dataArrived, sleeping in the event pump in between. Both screens reach the main menu by
 * throwing ToMainMenu, so waitForData returns normally only after data.
 */
#include "input/PortScreens.h"

#include "common/NumberText.h"
#include "records/StatusTexts.h"
#include "runtime/ControlTransfer.h"

namespace orvek {

void WaitingScreen::waitForData() {
    screen_.cls();
    texts_.windowTitle = "ORVEK";
    screen_.makeWind({.top = 18,
                      .left = 2,
                      .bottom = 22,
                      .right = 79,
                      .border = Border::doubled,
                      .title = texts_.windowTitle});
    screen_.locate(20, 10);
    screen_.print("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END");

    const bool com1 = config_.comOpenString == com1OpenString || config_.redriveOn == 1;
    const bool com2 = config_.comOpenString == com2OpenString;
    if (com1 || com2) pump_.armDataArrival(com1, com2);

    input_.keyPressed.clear();
    for (;;) {
        input_.keyPressed = keyboard_.pollKey();
        if (input_.keyPressed == key::space) throw ToMainMenu{};
        if (input_.dataArrived == 1) {
            // Cleared so that the next wait does not end on this old arrival.
            input_.dataArrived = 0;
            break;
        }
        // Sleeps only when no key was read, so any other key is dropped and the next polled at
        // once.
        if (input_.keyPressed.empty()) pump_.waitUntil(std::nullopt);
    }
    screen_.cls();
}

void DataLossScreen::dataLossAlarm() {
    announceDataLoss();
    prompts_.alarmWaitEnter();
    throw ToMainMenu{};
}

void DataLossScreen::announceDataLoss() {
    // Off first: the timer's log record would replace the loss message in statusLineText.
    pump_.disableLogTimer();
    screen_.resetViewport();
    tones_.bell();
    tones_.attentionTones();
    tones_.bell();
    tones_.attentionTones();
    tones_.bell();
    texts_.statusLineText =
        numberText(config_.lossOfDataTimer) + text::dataLossTimer + clock_.timeOfDay();
}

}  // namespace orvek
