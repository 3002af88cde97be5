/*
 * Builds the records and subsystems as one heap object, wires them to one another by reference,
 * and then hands control to the shell. Nearly all state that the parts share travels through the
 * records, of which each part is given just the ones it works on. The receiver has to be chosen at
 * construction, while the alarm limits can be set afterwards, before the run begins.
 */
#include "shell/Orvek.h"

#include "shell/OrvekParts.h"

namespace orvek {

// Members are built in the order OrvekParts.h declares them, whatever the order of this list. The
// pump calls screen.grid() while it is being built, so the screen, which is default-built and not
// listed here, must be declared above it.
Orvek::Parts::Parts(Platform& p)
    : platform(p),
      tones(p.sound()),
      pump(p, screen.grid(), records.input),
      keyboard(pump, screen),
      prompts(screen, keyboard, tones, records.texts, records.config),
      errors(screen, keyboard, tones, records.nav, p.failedDevice()),
      decoderErrors(errors),
      decoder(records.nav, records.config, decoderErrors),
      replay(records.config, records.input, records.nav, p.files(), pump, errors),
      dialogs(records.input, records.texts, keyboard, prompts, replay),
      waiting(records.config, records.input, records.texts, screen, keyboard, pump),
      dataLoss(records.config, records.texts, screen, prompts, tones, pump, p.clock()),
      ports(records.config, records.input, records.nav, p.serial(), pump, errors, dataLoss),
      computations(records.nav, records.navState),
      display(records, screen, p.clock(), computations),
      waypoints(records.nav, records.navState, records.config, p.files(), p.clock(), errors),
      log(records.nav, records.navState, records.config, records.texts, screen, keyboard, prompts,
          tones, p.files(), p.clock(), errors, dialogs),
      logReader(records.nav, records.navState),
      instruments(records, screen, p.clock(), tones, display, prompts),
      navReplay(records.nav, records.navState, records.input, records.texts, screen, keyboard,
                prompts, pump, decoder, logReader, dialogs, replay, computations, display,
                waypoints, instruments),
      navigator(records.config, records.nav, records.navState, records.input, records.texts, screen,
                keyboard, prompts, tones, pump, errors, decoder, ports, waiting, computations,
                display, waypoints, log, navReplay, instruments),
      configFile(records.config, records.nav, records.navState, records.input, p.files(), errors),
      dump(records.config, records.nav, records.input, records.texts, screen, keyboard, prompts,
           tones, p.files(), errors, ports, waiting, dataLoss, dialogs, replay),
      simulator(records.config, records.nav, records.input, records.texts, screen, keyboard,
                prompts, p.sound(), p.serial(), errors, ports, dialogs, replay),
      options(records.config, records.texts, records.settingsTexts, screen, keyboard, prompts,
              tones, p.files(), errors, configFile),
      shell(records, p.failedDevice(), screen, keyboard, tones, pump, errors, ports, p.files(),
            configFile, navigator, dump, simulator, options) {}

Orvek::Orvek(Platform& platform, Receiver receiver) : parts_(std::make_unique<Parts>(platform)) {
    Parts& p = *parts_;
    // Set once here and not by the shell's start-up, so a restart does not choose the receiver
    // again.
    p.decoder.setReceiver(receiver);
    // The step captures a reference to the heap object, not to this Orvek. The screen that keeps
    // the step is a member of that same object, so the reference stays good as long as the step
    // can run.
    p.screen.setOpeningStep([&p] {
        p.pump.present();
        p.platform.terminal().holdAnimationStep();
    });
}
// Defined here because deleting Parts needs its full definition, which Orvek.h only declares by
// name.
Orvek::~Orvek() = default;

// The limits go to a part and not through the shell, whose restart replaces the records but builds
// no part again.
void Orvek::setCpaAlarm(const CpaAlarmLimits& limits) {
    parts_->instruments.setAlarmLimits(limits);
}

int Orvek::run() {
    return parts_->shell.run();
}

}  // namespace orvek
