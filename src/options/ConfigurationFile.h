#pragma once
// The configuration record's defaults, its file ORVEK.CFG, and the clearing
// of per-run state at every entry to the main menu.
#include "errors/ErrorHandling.h"
#include "platform/FileSystem.h"
#include "records/Configuration.h"
#include "records/InputState.h"
#include "records/NavData.h"
#include "records/NavState.h"

namespace orvek {

class ConfigurationFile {
  public:
    ConfigurationFile(Configuration& config, NavData& nav, NavState& navState, InputState& input,
                      FileSystem& files, ErrorHandling& errors)
        : config_(config),
          nav_(nav),
          navState_(navState),
          input_(input),
          files_(files),
          errors_(errors) {}

    void setDefaults();
    // A failure is handled by the main unit's handler, which leaves the load
    // for the main menu; the start-up function is then not run.
    void loadConfiguration();
    // Both end early, with `leave`, when the options handler asks the
    // options screen to end.
    StepResult saveConfiguration();
    StepResult retrieveConfiguration();
    void clearSessionState();

  private:
    Configuration& config_;
    NavData& nav_;
    NavState& navState_;
    InputState& input_;
    FileSystem& files_;
    ErrorHandling& errors_;
};

}  // namespace orvek
