/*
 * Runs the options screen as a loop: draw the numbered menu, read a selection, run the step that
 * belongs to it, and start again until something asks to leave. One table supplies both the labels
 * on the screen and the member function behind each number. The steps ask their questions mostly
 * through a shared prompt window and write the answers straight into the Configuration record, so
 * a change holds at once, while on this screen only the save step passes it on to the
 * configuration file. An empty selection, a selection that rounds to 16, or a file step whose
 * result is leave ends the loop.
 */
#include "options/OptionsMenu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "common/LeadingNumber.h"
#include "common/NumberText.h"
#include "common/Rounding.h"

namespace orvek {

namespace {

// Block numbers given to ErrorHandling along with an error, one for the menu selection and one for
// the directory listing.
constexpr int kBlockSelection = 7010;
constexpr int kBlockDirectory = 7070;

// The menu window and the prompt windows of the steps share this title.
const std::string kMenuTitle = "SELECT OPTION <ENTER>";

// Indexed by startUpFunction minus one, so 3 shows DUMP. The order must stay that of the choices
// offered in startUpFunction().
const char* const kStartUpTexts[] = {"MAIN MENU", "NAV      ", "DUMP     ", "SIM      "};

// Directory names are shown in columns of this width.
constexpr std::size_t kListingColumn = 16;

}  // namespace

// Holds references only, so every object passed in must outlive the menu. Its one piece of state
// of its own is selectionText; all settings live in the records it refers to.
struct OptionsMenu::Impl {
    Impl(Configuration& config, ScreenTexts& texts, SettingsTexts& shown, Screen& screen,
         Keyboard& keyboard, Prompts& prompts, Tones& tones, FileSystem& files,
         ErrorHandling& errors, ConfigurationFile& configFile)
        : config(config),
          texts(texts),
          shown(shown),
          screen(screen),
          keyboard(keyboard),
          prompts(prompts),
          tones(tones),
          files(files),
          errors(errors),
          configFile(configFile) {}

    void optionsMenu();

  private:
    // What the loop does after a step: draw the menu again, or return to the caller.
    enum class Next { menu, leave };

    // An option of the menu: its number, its label (one line or two, on the
    // rows from row 4 on) and its step, which says what follows it. Only
    // the file steps look at errorFlag: a restart asked for earlier (a
    // negative selection) waits until the menu is left.
    struct Option {
        int number;
        std::array<std::string_view, 2> label;
        Next (Impl::*run)();
    };
    static const Option kOptions[];

    // Turns the result of a file step into the loop's terms; anything but leave goes back to the
    // menu.
    static Next after(StepResult fileStep) {
        return fileStep == StepResult::leave ? Next::leave : Next::menu;
    }
    void drawMenu();
    Next dispatch();
    Next runOption(int number);
    void prompt(const std::string& text);
    int key();
    double promptNumber(const std::string& question, const std::string& text);
    double numberInRange(const std::string& question, const std::string& text, double low,
                         double high);
    std::string settingText();

    Next navigationSource();
    Next serialPort();
    Next lossOfDataTimer();
    Next replaySpeed();
    Next replayOption();
    Next redrive();
    Next directory();
    Next waypointFile();
    Next startUpFunction();
    Next latLonFormat();
    Next colorDisplay();
    bool colorSelection();
    Next vesselName();
    Next saveConfiguration();
    Next retrieveConfiguration();
    Next currentSettings();
    void settingsLine(int row, const std::string& text);
    void navColors();

    Configuration& config;
    ScreenTexts& texts;
    SettingsTexts& shown;
    Screen& screen;
    Keyboard& keyboard;
    Prompts& prompts;
    Tones& tones;
    FileSystem& files;
    ErrorHandling& errors;
    ConfigurationFile& configFile;

    // Filled at the end of drawMenu() and read by dispatch(), so the two must run in that order.
    std::string selectionText;
};

// The table order is the order on the screen, while runOption() searches by the number field. The
// number typed into a label and the number field must therefore be changed together. A two-line
// label moves all later options down one row.
const OptionsMenu::Impl::Option OptionsMenu::Impl::kOptions[] = {
    {1,
     {" 1-SET NAVIGATION DATA SOURCE:   ", "   (NAV & REPLAY FUNCTIONS)      "},
     &Impl::navigationSource},
    {2, {" 2-SET COMM PORT                 "}, &Impl::serialPort},
    {3, {" 3-SET LOSS OF DATA TIMER        "}, &Impl::lossOfDataTimer},
    {4, {" 4-SET REPLAY/SIMULATE SPEED     "}, &Impl::replaySpeed},
    {5, {" 5-SET REPLAY ON/OFF             "}, &Impl::replayOption},
    {6, {" 6-SET REDRIVE COM1=>COM2 ON/OFF "}, &Impl::redrive},
    {7, {" 7-DISPLAY DIRECTORY             "}, &Impl::directory},
    {8, {" 8-SET DEFAULT WAYPOINT FILE     "}, &Impl::waypointFile},
    {9, {" 9-SET START-UP FUNCTION         "}, &Impl::startUpFunction},
    {10, {"10-SET LAT/LON DISPLAY           "}, &Impl::latLonFormat},
    {11, {"11-SET COLOR DISPLAY ON/OFF      "}, &Impl::colorDisplay},
    {12, {"12-SET VESSEL NAME FOR LOG       "}, &Impl::vesselName},
    {13, {"13-SAVE CONFIGURATION            "}, &Impl::saveConfiguration},
    {14, {"14-RETRIEVE CONFIGURATION        "}, &Impl::retrieveConfiguration},
    {15, {"15-DISPLAY CURRENT OPTIONS       "}, &Impl::currentSettings},
};

// The unit scope spans the whole loop, so each step runs with Unit::options in force, and its
// destructor ends it on every way out, by return or by exception.
void OptionsMenu::Impl::optionsMenu() {
    ErrorHandling::UnitScope unit(errors, Unit::options);
    for (;;) {
        drawMenu();
        if (dispatch() == Next::leave) return;
    }
}

// Rebuilds the whole screen on each round, because the steps clear it or open windows over it.
void OptionsMenu::Impl::drawMenu() {
    screen.color(7, 0);
    screen.cls();
    selectionText.clear();
    screen.makeWind({.top = 4,
                     .left = 8,
                     .bottom = 24,
                     .right = 50,
                     .border = Border::doubled,
                     .background = 1,
                     .explode = true,
                     .title = kMenuTitle});
    // Counts printed lines, not options: option 1 takes rows 4 and 5, option 2 row 6, and option
    // 15 ends the list on row 19.
    int row = 4;
    for (const Option& option : kOptions) {
        for (const std::string_view line : option.label) {
            // A one-line label leaves its second entry empty; printing that would put a gap in the
            // list.
            if (line.empty()) continue;
            screen.locate(row++, 12);
            screen.print(line, true);
        }
    }
    screen.color(23);
    screen.locate(23, 12);
    screen.print("  ENTER TO RETURN TO MAIN MENU   ", true);
    screen.color(7);
    screen.locate(21, 15);
    tones.attentionTones();
    selectionText = keyboard.inputLine("SELECTION: ");
}

// Sorts the typed text into leave, error, bell or a step. Text is read as a number and rounded
// half to even, so 2.5 runs option 2 and 3.5 runs option 4.
OptionsMenu::Impl::Next OptionsMenu::Impl::dispatch() {
    if (selectionText.empty()) return Next::leave;
    const double value = leadingNumber(selectionText);
    // The upper limit is tested before rounding: 16 or 20 rings the bell, while 15.5 passes here,
    // rounds to 16 and leaves the menu below.
    if (value >= 16) {
        tones.bell();
        return Next::menu;
    }
    const double option = roundHalfEven(value);
    // Tested after rounding, so -0.4 counts as zero and raises no error, while -1 does.
    if (option < 0) {
        // Shows the general error screen; the restart it asks for follows
        // when the menu is left.
        errors.raise(5, kBlockSelection);
        return Next::menu;
    }
    if (option == 16) return Next::leave;
    // Only whole values from 0 to 15 get this far, so the conversion to int cannot overflow.
    return runOption(static_cast<int>(option));
}

// A number without a table entry, which from dispatch() can only be 0, runs nothing and just
// brings the menu back.
OptionsMenu::Impl::Next OptionsMenu::Impl::runOption(int number) {
    for (const Option& option : kOptions)
        if (option.number == number) return (this->*option.run)();
    return Next::menu;
}

// openPromptWindow() takes no arguments: title and question travel through the ScreenTexts record,
// so both must be set before the call.
void OptionsMenu::Impl::prompt(const std::string& text) {
    texts.windowTitle = kMenuTitle;
    texts.promptText = text;
    prompts.openPromptWindow();
}

// One key: the digit of a digit key, 0 for any other.
int OptionsMenu::Impl::key() {
    return keyDigit(keyboard.waitKey());
}

// The prompt window with the question, and a number read on its third row.
double OptionsMenu::Impl::promptNumber(const std::string& question, const std::string& text) {
    prompt(question);
    screen.locate(7, 5);
    return keyboard.inputNumber(text, false);
}

// Asks again, without a bell, until the answer lies in low..high.
double OptionsMenu::Impl::numberInRange(const std::string& question, const std::string& text,
                                        double low, double high) {
    for (;;) {
        const double value = promptNumber(question, text);
        // Both ends are valid answers; with 1..4, an answer of 0 or 5 opens the prompt window
        // again.
        if (value >= low && value <= high) return value;
    }
}

// A text setting goes into the configuration file between double quotes,
// so a double quote typed into it becomes an apostrophe (with a bell).
std::string OptionsMenu::Impl::settingText() {
    std::string text = keyboard.inputLine();
    // Testing before replacing gives a single bell however many quotes were typed: A"B" becomes
    // A'B' with one bell.
    if (std::find(text.begin(), text.end(), '"') != text.end()) {
        std::replace(text.begin(), text.end(), '"', '\'');
        tones.bell();
    }
    return text;
}

// Only the key 1 selects LORAN; any other key, digit or not, selects GPS. The two flags are
// written together so that exactly one of them is 1.
OptionsMenu::Impl::Next OptionsMenu::Impl::navigationSource() {
    prompt("ENTER NAV DATA SOURCE: 1=LORAN, 2=GPS");
    const bool loran = key() == 1;
    config.loranSource = loran ? 1 : 0;
    config.gpsSource = loran ? 0 : 1;
    return Next::menu;
}

// While redrive is on (1), nothing is asked and the port stays as it is. Otherwise the question
// repeats until 1 or 2 is pressed.
OptionsMenu::Impl::Next OptionsMenu::Impl::serialPort() {
    while (config.redriveOn != 1) {
        prompt("ENTER COM PORT FOR INPUT OR SIMULATE:  (1/2)");
        const int port = key();
        // Stored before it is checked, so a wrong key is held for a moment, but the loop ends only
        // once a valid port has replaced it.
        config.comPortNumber = port;
        if (port == 1 || port == 2) {
            // The open string must change with the port number, since both describe the same
            // choice.
            config.comOpenString = port == 1 ? com1OpenString : com2OpenString;
            return Next::menu;
        }
        tones.bell();
    }
    return Next::menu;
}

// Fractions of a second are dropped downwards: 30.7 is stored as 30.
OptionsMenu::Impl::Next OptionsMenu::Impl::lossOfDataTimer() {
    config.lossOfDataTimer =
        std::floor(promptNumber("ENTER VALUE IN SECONDS FOR LOSS OF DATA TIMEOUT <ENTER>",
                                "<ENTER> OR 0 FOR NO TIMEOUT: "));
    return Next::menu;
}

// The prompt window opens with no question in it; inputNumber() prints the question itself.
OptionsMenu::Impl::Next OptionsMenu::Impl::replaySpeed() {
    prompt("");
    config.replaySpeed = keyboard.inputNumber("ENTER REPLAY/SIMULATE SPEED: <ENTER>  ", false);
    // A speed of zero is never kept; it becomes 1.
    if (config.replaySpeed == 0) config.replaySpeed = 1;
    return Next::menu;
}

// key() returns 0 for a key that is no digit, so such a key turns replay off.
OptionsMenu::Impl::Next OptionsMenu::Impl::replayOption() {
    prompt("ENTER REPLAY OPTION: 1=ON, 0=OFF");
    config.replayOn = key();
    // The text is stored beside the number and currentSettings() prints it as it stands, so it has
    // to follow each change to 0 or 1 here.
    if (config.replayOn == 1) config.replayOnText = "ON";
    if (config.replayOn == 0) config.replayOnText = "OFF";
    return Next::menu;
}

// The value 1 also locks the port choice, because serialPort() then returns without asking. A key
// that is no digit gives 0, which is off.
OptionsMenu::Impl::Next OptionsMenu::Impl::redrive() {
    prompt("ENTER REDRIVE COM1->COM2 OPTION: 0=OFF, 1=ON");
    config.redriveOn = key();
    return Next::menu;
}

// The listing of the current directory and its free space; an empty
// directory counts as "file not found".
OptionsMenu::Impl::Next OptionsMenu::Impl::directory() {
    screen.cls();
    const StepResult listed = errors.guarded(kBlockDirectory, [&] {
        const DirectoryListing listing = files.listDirectory();
        // Thrown inside the guarded block, so an empty listing takes the same path as an IoError
        // from listDirectory() itself.
        if (listing.names.empty()) throw IoError{code::fileNotFound, "*.*"};
        for (const std::string& name : listing.names) {
            std::string cell = name;
            // Pads to the next full column and always leaves at least one blank: 12 characters
            // fill 16 cells, but a name of exactly 16 takes 32.
            cell.resize((name.size() / kListingColumn + 1) * kListingColumn, ' ');
            // Cells left on the row, counting the one under the cursor; at column 1 that is the
            // full kCols.
            const std::size_t room = static_cast<std::size_t>(kCols + 1 - screen.cursorCol());
            // Starts a new row when the cell would not fit. At column 1 there is nothing to gain
            // from that, so a name wider than the screen does not cause a blank row first.
            if (cell.size() > room && screen.cursorCol() > 1) screen.print("", true);
            screen.print(cell);
        }
        screen.print("", true);
        screen.printNumber(static_cast<double>(listing.freeBytes));
        screen.print("Bytes free", true);
    });
    // Reached whatever guarded() returned, so the user confirms with ENTER even when the result
    // then ends the menu.
    screen.locate(25, 5);
    screen.color(23);
    screen.print("PRESS ENTER TO CONTINUE");
    screen.color(7);
    keyboard.inputLine();
    return after(listed);
}

OptionsMenu::Impl::Next OptionsMenu::Impl::waypointFile() {
    prompt("ENTER FILENAME.EXT: ");
    config.waypointFileName = settingText();
    // An empty answer selects the default name, so the setting is never left blank.
    if (config.waypointFileName.empty()) config.waypointFileName = "WAYPOINT.CFG";
    return Next::menu;
}

OptionsMenu::Impl::Next OptionsMenu::Impl::startUpFunction() {
    config.startUpFunction = numberInRange("ENTER DEFAULT START-UP ORVEK FUNCTION",
                                           "1=MAIN MENU, 2=NAV, 3=DUMP, 4=SIM <ENTER> ", 1, 4);
    return Next::menu;
}

// The answers 1 and 2 are the values that currentSettings() translates into its format texts.
OptionsMenu::Impl::Next OptionsMenu::Impl::latLonFormat() {
    config.latLonFormat =
        numberInRange("ENTER LAT/LON DISPLAY FORMAT", "1=N/S & E/W,  2= + - <ENTER> ", 1, 2);
    return Next::menu;
}

// With colour on, the three NAV colours are asked for until all are valid; with colour off, they
// are all set to 7.
OptionsMenu::Impl::Next OptionsMenu::Impl::colorDisplay() {
    prompt("ENTER COLOR DISPLAY IN NAV 1=ON, 2=OFF");
    config.colorDisplay = key();
    // Anything but 1 or 2 counts as off, including the 0 that key() gives for a key that is no
    // digit.
    if (config.colorDisplay < 1 || config.colorDisplay > 2) config.colorDisplay = 2;
    if (config.colorDisplay == 2) {
        config.locationColor = config.waypointColor = config.autopilotColor = 7;
        return Next::menu;
    }
    while (!colorSelection()) tones.bell();
    return Next::menu;
}

// One round of the colour screen; false when a colour lay outside 1..15.
bool OptionsMenu::Impl::colorSelection() {
    screen.cls();
    screen.locate(5, 5);
    screen.color(-1, 0);
    // Prints each number in its own colour as a sample to choose from; the last one also ends the
    // row.
    for (int c = 1; c <= 15; ++c) {
        screen.color(c);
        screen.printNumber(c, c == 15);
    }
    screen.print("", true);

    auto valid = [](std::int16_t c) { return c >= 1 && c <= 15; };
    // Each answer is stored before it is tested, so a failed round can leave a bad value in the
    // record. colorDisplay() relies on the false result to repeat the whole round, beginning again
    // with this colour.
    config.locationColor =
        keyboard.inputInteger16("     ENTER NAV CURRENT LOCATION COLOR: ", false);
    if (!valid(config.locationColor)) return false;
    config.waypointColor =
        keyboard.inputInteger16("     ENTER NAV WAYPOINT DISPLAY COLOR: ", false);
    if (!valid(config.waypointColor)) return false;
    config.autopilotColor =
        keyboard.inputInteger16("     ENTER NAV AUTOPILOT DISPLAY COLOR: ", false);
    if (!valid(config.autopilotColor)) return false;

    screen.print("", true);
    screen.print("COLORS SELECTED ARE: ", true);
    screen.print("", true);
    navColors();
    // navColors() leaves the autopilot colour in force, so the normal colours are set again before
    // the next text.
    screen.color(7, 0);
    screen.locate(20, 5);
    keyboard.inputLine("PRESS ENTER TO RETURN TO OPTIONS MENU");
    return true;
}

// Prints each word in the colour chosen for it and does not restore the previous colour; the
// callers do that.
void OptionsMenu::Impl::navColors() {
    screen.color(config.locationColor);
    screen.print("LOCATION ");
    screen.color(config.waypointColor);
    screen.print("WAYPOINT ");
    screen.color(config.autopilotColor);
    screen.print("AUTOPILOT ");
}

OptionsMenu::Impl::Next OptionsMenu::Impl::vesselName() {
    prompt("ENTER VESSEL NAME: ");
    config.vesselName = settingText();
    return Next::menu;
}

// Saving can end the menu: a leave result from the file code is passed on to the loop.
OptionsMenu::Impl::Next OptionsMenu::Impl::saveConfiguration() {
    return after(configFile.saveConfiguration());
}

OptionsMenu::Impl::Next OptionsMenu::Impl::retrieveConfiguration() {
    return after(configFile.retrieveConfiguration());
}

void OptionsMenu::Impl::settingsLine(int row, const std::string& text) {
    screen.locate(row, 5);
    screen.print(text, true);
}

// Shows the settings and waits for a key. Number codes are turned into words kept in the
// SettingsTexts record; a code that matches none of the tests leaves the word from before in
// place.
OptionsMenu::Impl::Next OptionsMenu::Impl::currentSettings() {
    screen.cls();
    screen.makeWind({.top = 2,
                     .left = 4,
                     .bottom = 24,
                     .right = 68,
                     .border = Border::doubled,
                     .background = 1,
                     .explode = true,
                     .title = "ORVEK: CURRENT SETTINGS"});
    screen.color(7, 1);

    if (config.loranSource == 1) shown.sourceText = "LORAN";
    if (config.gpsSource == 1) shown.sourceText = "GPS";
    settingsLine(2, "CURRENT NAVIGATION & REPLAY INPUT SOURCE IS: " + shown.sourceText);

    screen.locate(4, 5);
    screen.print("CURRENT COMM PORT FOR INPUT IS: ");
    screen.printNumber(config.comPortNumber, true);
    screen.locate(6, 5);
    screen.print("CURRENT LOSS OF DATA TIMER VALUE IS:");
    screen.printNumber(config.lossOfDataTimer, true);

    // Three decimals; the rounded value is kept. A speed too large to scale
    // has no decimals and stays as it is.
    if (const double rounded = roundToThousandths(config.replaySpeed); std::isfinite(rounded))
        config.replaySpeed = rounded;
    screen.locate(8, 5);
    screen.print("CURRENT REPLAY SPEED IS:");
    screen.printNumber(config.replaySpeed);
    screen.print("SEC PER UPDATE", true);

    settingsLine(10, "CURRENT REPLAY OPTION IS: " + config.replayOnText);
    if (config.redriveOn == 1) shown.redriveText = "ON";
    if (config.redriveOn == 0) shown.redriveText = "OFF";
    settingsLine(12, "CURRENT REDRIVE OPTION IS: " + shown.redriveText);
    settingsLine(14, "CURRENT WAYPOINT FILE: " + config.waypointFileName);

    // Looks for the whole number 1 to 4 that equals the setting; 2 picks entry 1 of the table,
    // NAV.
    for (int f = 1; f <= 4; ++f)
        if (config.startUpFunction == f) shown.startUpText = kStartUpTexts[f - 1];
    settingsLine(16, "CURRENT START-UP FUNCTIONS IS: " + shown.startUpText);
    if (config.latLonFormat == 1) shown.latLonText = "N/S E/W";
    if (config.latLonFormat == 2) shown.latLonText = "+ -";
    settingsLine(18, "CURRENT LAT/LON FORMAT IS: " + shown.latLonText);

    screen.locate(20, 5);
    screen.print("CURRENT COLORS FOR NAV: ");
    navColors();
    // Sets the window's colours again after the coloured words, or the vessel line would appear in
    // the autopilot colour.
    screen.color(7, 1);
    settingsLine(22, "VESSEL:= " + config.vesselName);
    screen.color(23);
    settingsLine(24, "PRESS ANY KEY TO RETURN TO OPTIONS MENU");
    screen.color(7);
    keyboard.waitKey();
    return Next::menu;
}

OptionsMenu::OptionsMenu(Configuration& config, ScreenTexts& texts, SettingsTexts& shown,
                         Screen& screen, Keyboard& keyboard, Prompts& prompts, Tones& tones,
                         FileSystem& files, ErrorHandling& errors, ConfigurationFile& configFile)
    : impl_(std::make_unique<Impl>(config, texts, shown, screen, keyboard, prompts, tones, files,
                                   errors, configFile)) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
OptionsMenu::~OptionsMenu() = default;
void OptionsMenu::optionsMenu() {
    impl_->optionsMenu();
}

}  // namespace orvek
