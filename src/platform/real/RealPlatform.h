#pragma once
// The real machine: the terminal ORVEK runs in, termios and network ports, the
// files of the current directory, the system clock and the sound card.
#include <array>
#include <memory>
#include <string>

#include "platform/Platform.h"

namespace orvek {

class RealPlatform : public Platform {
  public:
    // COM1 and COM2 mapped to the two names (device paths or network forms).
    explicit RealPlatform(const std::array<std::string, 2>& portNames);
    ~RealPlatform() override;

    Terminal& terminal() override;
    SerialPorts& serial() override;
    FileSystem& files() override;
    Clock& clock() override;
    Sound& sound() override;
    void waitForActivity(std::optional<double> deadline) override;
    bool terminationRequested() override;
    int terminationStatus() override;

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

}  // namespace orvek
