/*
 * Shows messages on row 24 and opens the prompt window. The texts come from the shared ScreenTexts
 * record, which callers fill before the call. The waiting routines sound the tones, print and then
 * block in the keyboard until Enter.
 */
#include "screen/Prompts.h"

#include <string>

#include "common/Text.h"

namespace orvek {

namespace {
// From column 5, 70 characters end at column 74, inside the row-24 frame.
constexpr std::size_t kStatusWidth = 70;

}  // namespace

void Prompts::showStatusLine() {
    screen_.locate(24, 5);
    screen_.color(0, 7);
    // The fitted text replaces the caller's text in the record.
    texts_.statusLineText = fitted(texts_.statusLineText, kStatusWidth);
    screen_.print(texts_.statusLineText);
    screen_.color(7, 0);
}

void Prompts::messageWaitEnter() {
    waitEnterBlinking(23);
}

void Prompts::alarmWaitEnter() {
    // Adding 16 makes a colour blink: 28 is colour 12, 23 is colour 7.
    waitEnterBlinking(config_.colorDisplay == 1 ? 28 : 23);
}

void Prompts::waitEnterBlinking(int foreground, bool lineEnd) {
    screen_.locate(24, 5);
    tones_.attentionTones();
    screen_.color(foreground);
    if (texts_.statusLineText.size() > kStatusWidth) texts_.statusLineText.resize(kStatusWidth);
    screen_.print(fitted(texts_.statusLineText, kStatusWidth), lineEnd);
    // Without a line end the answer stays on row 24, so the screen does not scroll.
    keyboard_.inputLine({}, !lineEnd);
    screen_.color(7);
}

void Prompts::openPromptWindow() {
    screen_.cls();
    screen_.makeWind({.top = 4,
                      .left = 4,
                      .bottom = 8,
                      .right = 79,
                      .border = Border::doubledTopAndBottom,
                      .background = 1,
                      .shadow = true,
                      .title = texts_.windowTitle});
    screen_.locate(5, 5);
    tones_.attentionTones();
    screen_.print(texts_.promptText);
}

}  // namespace orvek
