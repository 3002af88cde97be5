#pragma once
// NAV mode's second screen, "INSTRUMENTS AND TARGETS", on F2: depth, speed
// through the water, heading, wind, water temperature, distance, UTC and the
// fix, and the AIS targets around with their closest approach; and the
// collision alarm, which sounds on either screen. Every line NAV mode reads
// feeds the instruments and the targets, whichever screen is shown.
#include <cstdint>
#include <string>
#include <vector>

#include "ais/AisTargets.h"
#include "instruments/InstrumentDecoder.h"
#include "nav/CollisionAlarm.h"
#include "nav/NavDisplay.h"
#include "platform/Clock.h"
#include "platform/Terminal.h"
#include "records/Instruments.h"
#include "records/Records.h"
#include "runtime/Tones.h"
#include "screen/Prompts.h"
#include "screen/Screen.h"

namespace orvek {

namespace key {
// Switches between the NAV screen and the instruments screen.
inline const std::string f2 = function(2);
}  // namespace key

class InstrumentsScreen {
  public:
    InstrumentsScreen(Records& records, Screen& screen, Clock& clock, Tones& tones,
                      NavDisplay& display, Prompts& prompts)
        : records_(records),
          instruments_(records.instruments),
          screen_(screen),
          clock_(clock),
          display_(display),
          prompts_(prompts),
          decoder_(records.instruments),
          alarm_(tones) {}

    // NAV mode begins: nothing heard yet, the NAV screen shown.
    void beginNavigation();
    // currentSentence, as just read, into the instruments and the targets.
    void takeSentence();
    // The values of the screen shown, then, once a second, the targets
    // looked at again (lost ones dropped, the alarm sounded).
    void showValues();
    // F2: the other screen, drawn whole with the status line.
    void switchScreen();
    // The screen shown, drawn whole (F8 after clearing the screen).
    void drawShownScreen();
    bool shown() const { return shown_; }

    void setAlarmLimits(const CpaAlarmLimits& limits) { alarm_.setLimits(limits); }
    const ais::Targets& targets() const { return targets_; }

  private:
    void drawFrame();
    void showInstrumentValues();
    void showTargetRows();
    void lookAtTargets(double now);

    Records& records_;
    Instruments& instruments_;
    Screen& screen_;
    Clock& clock_;
    NavDisplay& display_;
    Prompts& prompts_;
    InstrumentDecoder decoder_;
    ais::Targets targets_;
    CollisionAlarm alarm_;
    // The targets in the screen's order and their encounters (by index into
    // targets_.targets()), kept between looks so that they do not allocate.
    std::vector<std::size_t> order_;
    std::vector<ais::Encounter> encounters_;
    bool shown_ = false;
    double nextLook_ = -1e300;
    // What the instrument values were last written from.
    std::uint64_t shownVersion_ = ~std::uint64_t{0};
    double shownSecond_ = -1;
};

}  // namespace orvek
