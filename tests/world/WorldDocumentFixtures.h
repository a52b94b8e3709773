#pragma once
// Hand-shaped world documents and small helpers of the world tests: the text
// form ends every element with a line break, which the fixtures leave out.

#include <string>

namespace WorldFixtures {

// The text without its line breaks.
inline std::string Compact(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n')
            out.push_back(c);
    return out;
}

} // namespace WorldFixtures
