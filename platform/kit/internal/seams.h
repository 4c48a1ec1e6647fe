/*
 * Gathers the test hooks into one struct, reached through GetSeams. Its std::function fields stand
 * for calls and its std::optional fields for values.
 */
#pragma once
// The hooks that test responders fill (testing.h). Empty functions mean the real behaviour.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kit/testing.h"

namespace kit::detail {

// Every field starts empty: default-constructed functions and optionals hold nothing until a
// responder assigns one.
struct Seams {
    std::function<int(const testing::MessageBoxCall&)> messageBox;
    std::function<std::vector<std::string>(const testing::FileDialogCall&)> fileDialog;
    std::function<std::string(const std::string&)> folder;
    std::function<std::string(const testing::MenuCall&)> menu;
    std::function<bool(const testing::ProgramCall&)> program;
    std::function<bool(const std::string&)> link;
    std::function<bool(const std::string&)> fileShower;
    std::optional<bool> notificationArea;
    std::function<void(int)> sleeper;
    std::function<void()> doEventsHook;
    std::function<void(int)> exitHandler;
    std::optional<Point> mousePosition;
    std::optional<Size> screenSize;
};

// Returns a reference, so fields are assigned in place rather than on a copy.
Seams& GetSeams();

}  // namespace kit::detail
