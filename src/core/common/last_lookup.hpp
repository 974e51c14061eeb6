#pragma once

#include <string>
#include <string_view>

namespace haldren {

/// `find(key)`, with the last answer of this thread kept: the element step looks the same model
/// up several times for every element, so one comparison of its designation replaces a scan of
/// the model tables. Each call site (each `Find` type) keeps its own answer.
template <class Model, class Find> const Model *lastLookedUp(std::string_view key, Find find) {
    thread_local std::string lastKey;
    thread_local const Model *last = nullptr;
    thread_local bool known = false;
    if (known && key == lastKey)
        return last;
    last = find(key);
    lastKey.assign(key);
    known = true;
    return last;
}

} // namespace haldren
