#include "shell/Orvek.h"

#include "shell/OrvekParts.h"

namespace orvek {

Orvek::Parts::Parts(Platform& p)
    : platform(p),
      tones(p.sound()),
      pump(p, screen.grid(), records.input),
      keyboard(pump, screen),
      prompts(screen, keyboard, tones, records.texts, records.config),
      errors(screen, keyboard, tones, records),
      decoder(records.nav, records.config, errors),
      input(records, p, pump, screen, keyboard, prompts, tones, errors),
      context{records, p, pump, screen, keyboard, prompts, tones, errors, decoder, input},
      configFile(records, p.files(), errors),
      navigator(context),
      dump(context),
      simulator(context),
      options(context, configFile),
      shell(context, configFile, navigator, dump, simulator, options) {}

Orvek::Orvek(Platform& platform) : parts_(std::make_unique<Parts>(platform)) {
    Parts& p = *parts_;
    p.screen.setOpeningStep([&p] {
        p.pump.present();
        p.platform.terminal().holdAnimationStep();
    });
}
Orvek::~Orvek() = default;

int Orvek::run() {
    return parts_->shell.run();
}

}  // namespace orvek
