// The stand-in update package of the tests: a tiny program that, when it runs, writes a marker file named by
// SONARO_TEST_MARKER holding the number of its arguments (the updater gives it none) and its working state.
// The marker is written aside and renamed into place, so a test that sees it sees all of it.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char**) {
    const char* marker = std::getenv("SONARO_TEST_MARKER");
    if (marker == nullptr || *marker == '\0') {
        return 1;
    }
    const std::string aside = std::string(marker) + ".part";
    std::FILE* out = std::fopen(aside.c_str(), "w");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "ran with %d arguments\n", argc - 1);
    if (std::fclose(out) != 0) {
        return 1;
    }
    return std::rename(aside.c_str(), marker) == 0 ? 0 : 1;
}
