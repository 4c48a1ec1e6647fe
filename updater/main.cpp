/*
 * Passes the arguments to the updater's entry and returns its code.
 */
#include "updater/program_entry.h"

int main(int argc, char** argv) {
    return UpdaterProgramEntry(argc, argv);
}
