#pragma once
// The kit's message box: a title, a text, button texts (none: one button "确定") and an optional automatic
// close after timeoutMs, counted down visibly on the first button. Returns the number of the button pressed
// (from 1), or 0 when the box was closed otherwise or timed out. Texts are GBK.
//
// Tests that start the real program set SONARO_TEST_MESSAGE_BOXES to a file: every box then appends
// "title|text" (UTF-8, one line) to it and answers at once with SONARO_TEST_MESSAGE_BOX_ANSWER (default 1)
// instead of waiting for a user. In-process tests use the responder of testing.h.
#include <string>
#include <string_view>
#include <vector>

namespace kit {

int MessageBox(std::string_view title, std::string_view text, const std::vector<std::string>& buttons = {},
               int timeoutMs = 0);

}  // namespace kit
