#pragma once
// NAV mode: the live loop and the replay of captures and logs.
#include "input/Context.h"

namespace orvek {

class Navigator {
  public:
    explicit Navigator(Context& context);
    ~Navigator();
    // Ends by going to the main menu (throws ToMainMenu).
    [[noreturn]] void navigate();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace orvek
