// Reading back the error boxes a test caused.
#pragma once

#include <string>
#include <vector>

namespace testdata {

inline bool SomeBoxSays(const std::vector<std::string>& texts, const std::string& phrase) {
    for (const std::string& t : texts) {
        if (t.find(phrase) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace testdata
