#pragma once
// The screen model shown on the terminal with ncurses: code page 437 glyphs
// as Unicode, the 16 text colours on 8 backgrounds (on an 8-colour terminal
// the bright ones as bold), blink, and the cursor where something is typed.
#include <cwchar>
#include <deque>
#include <optional>
#include <string>

#include "platform/EscapeDigitKeys.h"
#include "platform/Terminal.h"

namespace orvek {

class NcursesTerminal : public Terminal {
  public:
    NcursesTerminal();
    ~NcursesTerminal() override;
    NcursesTerminal(const NcursesTerminal&) = delete;
    NcursesTerminal& operator=(const NcursesTerminal&) = delete;

    void present(const CellGrid& grid) override;
    std::optional<std::string> readKey() override;
    void bell() override;
    void holdAnimationStep() override;

    // Takes every key ncurses holds into the queue, so that waiting on the
    // terminal's file descriptor only wakes for new input; true when a key
    // is waiting.
    bool takeKeys();
    // The terminal has input: the next readKey() asks ncurses at once.
    void inputWaiting() { nextKeyCheck_ = 0; }
    int inputDescriptor() const;
    // How long an Escape is held back waiting for its digit, if one is.
    std::optional<double> secondsUntilHeldKey() const;

  private:
    enum class ColourMode { sixteen, eight, none };

    void draw();
    void drawCell(int row, int col, Cell cell);
    unsigned attributesOf(std::uint8_t attr, short& pair) const;
    wchar_t glyphOf(std::uint8_t ch) const;
    bool fits() const;
    void showSizeNotice();
    void resized();
    void showCursor(bool visible);
    // One input of ncurses: a key it decoded, or a character. `waitMs`
    // waits that long for one when none is there.
    struct Input {
        int got;  // KEY_CODE_YES, OK or ERR
        wint_t ch;
    };
    Input nextInput(int waitMs);
    void acceptInput(Input in);
    // After an Escape: true when an escape sequence followed and was read
    // and dropped.
    bool dropUnknownSequence();
    void accept(const std::string& key);
    void passTranslatedKeys();

    // readKey() asks ncurses (a system call) at most once a millisecond:
    // replay polls the keys at every line, far more often than keys come.
    double nextKeyCheck_ = 0;
    CellGrid wanted_;  // the last grid the program presented
    CellGrid shown_;   // what the terminal shows, while shownValid_
    bool shownValid_ = false;
    std::optional<Input> pendingInput_;  // read past an Escape, not yet taken
    std::deque<std::string> keys_;
    EscapeDigitKeys translated_;
    std::optional<bool> cursorShown_;
    bool unicode_ = false;
    ColourMode colours_ = ColourMode::none;
};

}  // namespace orvek
