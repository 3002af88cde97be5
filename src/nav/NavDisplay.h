#pragma once
// The NAV screen: three framed windows with their labels, and the values
// written next to them, in a LORAN or a GPS variant. Each variant is a table
// of fields (label and value, their places and colour); the frame and the
// values are two passes over it.
#include <string_view>

#include "nav/NavComputations.h"
#include "platform/Clock.h"
#include "records/Records.h"
#include "screen/Screen.h"

namespace orvek {

class NavDisplay {
  public:
    NavDisplay(Records& records, Screen& screen, Clock& clock, NavComputations& computations)
        : records_(records), screen_(screen), clock_(clock), computations_(computations) {}

    // Chooses windowTitle, draws the windows and every label.
    void drawNavFrame();
    // Writes every value; ends with foreground 7.
    void showNavValues();

  private:
    bool loranVariant() const;
    bool gpsVariant() const;
    // Runs the step on every field of the variant in use, in writing order.
    template <class Step>
    void forEachField(Step&& step) const;
    // Text at (row, col) in the current colours.
    void at(int row, int col, std::string_view text);

    Records& records_;
    Screen& screen_;
    Clock& clock_;
    NavComputations& computations_;
};

}  // namespace orvek
