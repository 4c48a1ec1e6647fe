// The stand-in update package of the tests: a tiny program that, when it runs, writes a marker file named by
// SONARO_TEST_MARKER holding the number of its arguments (the updater gives it none) and its working state.
#include <cstdio>
#include <cstdlib>

int main(int argc, char**) {
    const char* marker = std::getenv("SONARO_TEST_MARKER");
    if (marker == nullptr || *marker == '\0') {
        return 1;
    }
    std::FILE* out = std::fopen(marker, "w");
    if (out == nullptr) {
        return 1;
    }
    std::fprintf(out, "ran with %d arguments\n", argc - 1);
    return std::fclose(out) == 0 ? 0 : 1;
}
