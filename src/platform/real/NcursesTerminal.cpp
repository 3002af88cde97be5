#include "platform/real/NcursesTerminal.h"

#include <langinfo.h>
#include <ncursesw/curses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "common/Cp437.h"
#include "platform/EscapeSequence.h"
#include "platform/SizeNotice.h"
#include "platform/real/TerminalCheck.h"

namespace orvek {

namespace {

constexpr int kEscapeDelayMs = 25;
constexpr wint_t kEscape = 27;
// How long a key may wait for a poll that finds the queue empty.
constexpr double kKeyCheckSeconds = 0.001;

// The PC palette order (black, blue, green, cyan, red, magenta, brown, grey)
// in curses colour numbers.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// With 8 colours and 64 pairs every foreground/background combination needs
// a pair, and pair 0 is fixed to the default grey on black: the index is
// turned so that grey on black (index 7) falls on pair 0.
short eightColourPair(int fg, int bg) {
    return short((bg * 8 + fg + 57) % 64);
}

// Seconds on a steady scale, for the Escape-digit keys.
double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Any way out of the program leaves the terminal usable.
void restoreTerminal() {
    if (!isendwin()) endwin();
}

// Extended codes of the PC keyboard for the keys ncurses decodes.
std::optional<int> extendedCode(wint_t key) {
    if (key >= wint_t(KEY_F(1)) && key <= wint_t(KEY_F(10))) return 59 + int(key - KEY_F(1));
    switch (key) {
        case KEY_F(11):
            return 133;
        case KEY_F(12):
            return 134;
        case KEY_UP:
            return 72;
        case KEY_DOWN:
            return 80;
        case KEY_LEFT:
            return 75;
        case KEY_RIGHT:
            return 77;
        case KEY_HOME:
            return 71;
        case KEY_END:
            return 79;
        case KEY_PPAGE:
            return 73;
        case KEY_NPAGE:
            return 81;
        case KEY_IC:
            return 82;
        case KEY_DC:
            return 83;
        case KEY_BTAB:
            return 15;
        default:
            return std::nullopt;
    }
}

// Where the locale cannot show the glyphs: line drawing as ASCII.
wchar_t asciiGlyph(std::uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch;
    if (ch == 0 || ch == 0xFF) return ' ';
    if (ch == 179 || ch == 186) return '|';
    if (ch == 196 || ch == 205) return '-';
    if (ch >= 180 && ch <= 218) return '+';
    if ((ch >= 176 && ch <= 178) || (ch >= 219 && ch <= 223)) return '#';
    return '?';
}

}  // namespace

NcursesTerminal::NcursesTerminal() {
    requireFullScreenTerminal();
    std::setlocale(LC_ALL, "");
    unicode_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!newterm(nullptr, stdout, stdin))
        throw std::runtime_error("ORVEK needs a terminal (is TERM set?)");
    std::atexit(restoreTerminal);
    std::set_terminate([] {
        restoreTerminal();
        std::abort();
    });
    set_escdelay(kEscapeDelayMs);
    cbreak();
    noecho();
    nonl();  // Enter arrives as CR
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    showCursor(false);
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS >= 129)
            colours_ = ColourMode::sixteen;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64)
            colours_ = ColourMode::eight;
    }
    for (short bg = 0; bg < 8 && colours_ != ColourMode::none; ++bg) {
        if (colours_ == ColourMode::sixteen)
            for (short fg = 0; fg < 16; ++fg)
                init_pair(short(1 + bg * 16 + fg), short(kCursesColour[fg % 8] + (fg / 8) * 8),
                          kCursesColour[bg]);
        else
            for (short fg = 0; fg < 8; ++fg)
                if (const short pair = eightColourPair(fg, bg); pair != 0)
                    init_pair(pair, kCursesColour[fg], kCursesColour[bg]);
    }
    erase();
    refresh();
}

NcursesTerminal::~NcursesTerminal() {
    restoreTerminal();
}

// A window opens in up to 13 steps: 15 ms each keeps the effect visible
// and the whole opening under a quarter of a second.
void NcursesTerminal::holdAnimationStep() {
    std::this_thread::sleep_for(std::chrono::milliseconds(15));
}

void NcursesTerminal::present(const CellGrid& grid) {
    wanted_ = grid;
    draw();
}

void NcursesTerminal::draw() {
    if (!fits()) {
        showSizeNotice();
        return;
    }
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            if (!shownValid_ || !(shown_.at(r, c) == wanted_.at(r, c)))
                drawCell(r, c, wanted_.at(r, c));
    shown_ = wanted_;
    shownValid_ = true;
    move(std::clamp(wanted_.cursorRow, 1, kRows) - 1, std::clamp(wanted_.cursorCol, 1, kCols) - 1);
    showCursor(wanted_.cursorVisible);
    refresh();
}

void NcursesTerminal::showCursor(bool visible) {
    if (cursorShown_ && *cursorShown_ == visible) return;
    curs_set(visible ? 1 : 0);
    cursorShown_ = visible;
}

void NcursesTerminal::drawCell(int row, int col, Cell cell) {
    short pair = 0;
    const attr_t attrs = attributesOf(cell.attr, pair);
    const wchar_t text[2] = {glyphOf(cell.ch), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, pair, nullptr);
    // The last cell of the screen cannot move the cursor on; it is drawn all the same.
    mvadd_wch(row - 1, col - 1, &cc);
}

unsigned NcursesTerminal::attributesOf(std::uint8_t attr, short& pair) const {
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    attr_t a = (attr & 0x80) ? A_BLINK : A_NORMAL;
    switch (colours_) {
        case ColourMode::sixteen:
            pair = short(1 + bg * 16 + fg);
            break;
        case ColourMode::eight:
            pair = eightColourPair(fg % 8, bg);
            if (fg >= 8) a |= A_BOLD;
            break;
        case ColourMode::none:
            if (bg != 0) a |= A_REVERSE;
            if (fg >= 8) a |= A_BOLD;
            break;
    }
    return unsigned(a);
}

wchar_t NcursesTerminal::glyphOf(std::uint8_t ch) const {
    if (!unicode_) return asciiGlyph(ch);
    const wchar_t wc = wchar_t(cp437ToUnicode(ch));
    return wcwidth(wc) == 1 ? wc : asciiGlyph(ch);
}

bool NcursesTerminal::fits() const {
    return LINES >= kRows && COLS >= kCols;
}

void NcursesTerminal::showSizeNotice() {
    erase();
    const std::vector<std::string> lines = sizeNoticeLines(LINES, COLS);
    const int top = std::max(0, (LINES - int(lines.size())) / 2);
    for (int i = 0; i < int(lines.size()) && top + i < LINES; ++i) {
        const int len = int(lines[std::size_t(i)].size());
        mvaddnstr(top + i, std::max(0, (COLS - len) / 2), lines[std::size_t(i)].c_str(), len);
    }
    showCursor(false);
    refresh();
    shownValid_ = false;
}

void NcursesTerminal::resized() {
    erase();
    shownValid_ = false;
    draw();
}

bool NcursesTerminal::takeKeys() {
    nextKeyCheck_ = steadySeconds() + kKeyCheckSeconds;
    for (Input in; (in = nextInput(0)).got != ERR;) {
        if (in.got != KEY_CODE_YES && in.ch == kEscape && dropUnknownSequence()) continue;
        acceptInput(in);
    }
    passTranslatedKeys();  // an Escape whose second has passed
    return !keys_.empty();
}

NcursesTerminal::Input NcursesTerminal::nextInput(int waitMs) {
    if (pendingInput_) return *std::exchange(pendingInput_, std::nullopt);
    Input in{ERR, 0};
    in.got = get_wch(&in.ch);
    if (in.got != ERR || waitMs <= 0) return in;
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    if (::poll(&terminal, 1, waitMs) > 0) in.got = get_wch(&in.ch);
    return in;
}

// A terminal sends a sequence in one go: what does not follow within the
// escape delay is typed by hand and no part of it.
bool NcursesTerminal::dropUnknownSequence() {
    EscapeSequence sequence;
    for (bool first = true;; first = false) {
        const Input in = nextInput(kEscapeDelayMs);
        // Nothing more: an Escape alone, or a sequence cut short, which is
        // dropped all the same.
        if (in.got == ERR) return !first;
        const auto step =
            in.got == KEY_CODE_YES ? EscapeSequence::Step::notSequence : sequence.take(in.ch);
        switch (step) {
            case EscapeSequence::Step::more:
                continue;
            case EscapeSequence::Step::done:
                return true;
            case EscapeSequence::Step::notSequence:
            case EscapeSequence::Step::outside:
                pendingInput_ = in;
                return !first;
        }
    }
}

void NcursesTerminal::acceptInput(Input in) {
    const wint_t ch = in.ch;
    if (in.got == KEY_CODE_YES) {
        if (ch == KEY_RESIZE)
            resized();
        else if (ch == KEY_ENTER)
            accept(key::enter);
        else if (ch == KEY_BACKSPACE)
            accept(key::backspace);
        else if (const auto code = extendedCode(ch))
            accept(key::extended(*code));
    } else if (ch == L'\r' || ch == L'\n') {
        accept(key::enter);
    } else if (ch == 127 || ch == 8) {
        accept(key::backspace);
    } else if (ch < 0x80) {
        accept(std::string(1, char(ch)));
    } else if (const auto c = unicodeToCp437(char32_t(ch)); c && *c >= 0x80) {
        accept(std::string(1, char(*c)));
    }
}

void NcursesTerminal::accept(const std::string& key) {
    translated_.push(key, steadySeconds());
    passTranslatedKeys();
}

// While the terminal is too small nobody sees what a key would do: keys are
// dropped, not kept for later, so that after the resize the program is where
// it was. F10 still ends it.
void NcursesTerminal::passTranslatedKeys() {
    while (auto k = translated_.take(steadySeconds()))
        if (fits() || *k == key::f10) keys_.push_back(std::move(*k));
}

std::optional<double> NcursesTerminal::secondsUntilHeldKey() const {
    const auto release = translated_.releaseTime();
    if (!release) return std::nullopt;
    return std::max(0.0, *release - steadySeconds());
}

std::optional<std::string> NcursesTerminal::readKey() {
    if (keys_.empty() && steadySeconds() >= nextKeyCheck_) takeKeys();
    if (keys_.empty()) return std::nullopt;
    std::string k = std::move(keys_.front());
    keys_.pop_front();
    return k;
}

void NcursesTerminal::bell() {
    beep();
}

int NcursesTerminal::inputDescriptor() const {
    return STDIN_FILENO;
}

}  // namespace orvek
