#pragma once
// Where the committed test fixtures live (tests/fixtures/...).
#include <string>

namespace testsupport {

inline std::string FixturePath(const std::string& relative) {
    return std::string(SONARO_FIXTURE_DIR) + "/" + relative;
}

}  // namespace testsupport
