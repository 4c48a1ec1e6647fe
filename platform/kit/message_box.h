#pragma once
// The kit's message box: a title, a text, button texts (none: one button "确定") and an optional automatic
// close after timeoutMs, counted down visibly on the first button. Returns the number of the button pressed
// (from 1), or 0 when the box was closed otherwise or timed out. Texts are GBK.
#include <string>
#include <string_view>
#include <vector>

namespace kit {

int MessageBox(std::string_view title, std::string_view text, const std::vector<std::string>& buttons = {},
               int timeoutMs = 0);

}  // namespace kit
