#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace platform {

// Says a state once however often the program comes back to it: a topic is said again only when
// what is said of it changes, or once it has been forgotten (the state ended).
class SaidOnce {
public:
    // True when `what` about `topic` should be said now.
    bool firstTime(std::string_view topic, std::string_view what = {}) {
        const auto [at, added] = said_.try_emplace(std::string(topic), what);
        if (added) return true;
        if (at->second == what) return false;
        at->second = what;
        return true;
    }
    // True when `topic` had been said, which it no longer is.
    bool forget(std::string_view topic) {
        const auto at = said_.find(topic);
        if (at == said_.end()) return false;
        said_.erase(at);
        return true;
    }

private:
    std::map<std::string, std::string, std::less<>> said_;
};

}  // namespace platform
