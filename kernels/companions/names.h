// Names the companion functions take as strings: compared letter by letter, letter case ignored.
#pragma once

namespace companions {

// True when text spells name, ignoring the case of ASCII letters.
inline bool same_name(const char* text, const char* name) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (; *text && *name; ++text, ++name)
        if (lower(*text) != lower(*name)) return false;
    return *text == *name;
}

}  // namespace companions
