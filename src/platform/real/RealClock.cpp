/*
 * Reads the wall clock once at the start and counts on from there with the steady clock, while the
 * date and the time of day ask the system clock afresh at each call and so follow its changes.
 */
#include "platform/real/RealClock.h"

#include <ctime>

namespace orvek {

namespace {
std::string localTime(const char* format) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[16];
    return std::string(text, std::strftime(text, sizeof text, format, &tm));
}
}  // namespace

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::tm tm{};
    localtime_r(&ts.tv_sec, &tm);
    startSecondsSinceMidnight_ =
        tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
}

double RealClock::now() {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    // Not wrapped at midnight: a start at 23:59:50 gives 86410 twenty seconds later.
    return startSecondsSinceMidnight_ + elapsed.count();
}

std::string RealClock::date() {
    return localTime("%m-%d-%Y");
}

std::string RealClock::timeOfDay() {
    return localTime("%H:%M:%S");
}

}  // namespace orvek
