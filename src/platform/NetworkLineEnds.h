#pragma once
// Network peers often end lines with a line feed alone (a file sent with
// nc, a Unix tool): such an LF ends a line as CR LF would. CR LF and a lone
// CR stay exactly what they are on a serial line.
#include <string>
#include <string_view>

namespace orvek {

class NetworkLineEnds {
  public:
    // Appends `bytes` to `out`, a CR put in front of every LF that does not
    // follow a CR (also across calls).
    void convert(std::string_view bytes, std::string& out);
    // Appends a CR that ends a line the peer left open.
    void endLine(std::string& out);

  private:
    bool afterCr_ = false;
};

}  // namespace orvek
