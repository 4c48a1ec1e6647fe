#pragma once
// A window's form as a table: each control's kind, container, place and caption, checked against what the
// window built.
#include <gtest/gtest.h>

#include <span>

#include "platform/kit/controls.h"
#include "platform/kit/window.h"

namespace playertest {

struct FormRow {
    const char* name;
    kit::Kind kind;
    const char* container;  // "" when the control stands on the window itself
    int left, top, width, height;
    const char* caption;
};

// Every row's control is in `window`, of its kind, in its container, at its place and with its caption.
inline void ExpectFormPlaces(kit::Window& window, std::span<const FormRow> rows) {
    for (const FormRow& row : rows) {
        kit::Control* control = window.Find(row.name);
        ASSERT_NE(control, nullptr) << row.name;
        EXPECT_EQ(control->GetKind(), row.kind) << row.name;
        EXPECT_EQ(control->Container(), row.container) << row.name;
        EXPECT_EQ(control->Left(), row.left) << row.name;
        EXPECT_EQ(control->Top(), row.top) << row.name;
        EXPECT_EQ(control->Width(), row.width) << row.name;
        EXPECT_EQ(control->Height(), row.height) << row.name;
        EXPECT_EQ(control->Caption(), row.caption) << row.name;
    }
}

}  // namespace playertest
