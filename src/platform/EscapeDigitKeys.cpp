/*
 * Holds an Escape back until the next key or its deadline shows whether it begins a function key,
 * while other keys queue up in typing order.
 */
#include "platform/EscapeDigitKeys.h"

#include "platform/Terminal.h"

namespace orvek {

void EscapeDigitKeys::push(const std::string& key, double now) {
    if (releaseAt_) {
        const bool digit = key.size() == 1 && key[0] >= '0' && key[0] <= '9';
        if (digit && now <= *releaseAt_) {
            releaseAt_.reset();
            const int n = key[0] == '0' ? 10 : key[0] - '0';
            ready_.push_back(key::function(n));
            return;
        }
        // A late digit or another key frees the Escape first, so it stays ahead of the key that
        // follows. That key is then handled as usual: a second Escape is held in its turn.
        releaseAt_.reset();
        ready_.push_back(key::escape);
    }
    if (key == key::escape)
        releaseAt_ = now + kDigitWindowSeconds;
    else
        ready_.push_back(key);
}

std::optional<std::string> EscapeDigitKeys::take(double now) {
    if (ready_.empty() && releaseAt_ && now >= *releaseAt_) {
        releaseAt_.reset();
        return key::escape;
    }
    if (ready_.empty()) return std::nullopt;
    std::string k = std::move(ready_.front());
    ready_.pop_front();
    return k;
}

bool EscapeDigitKeys::ready(double now) const {
    return !ready_.empty() || (releaseAt_ && now >= *releaseAt_);
}

std::optional<double> EscapeDigitKeys::releaseTime() const {
    return releaseAt_;
}

}  // namespace orvek
