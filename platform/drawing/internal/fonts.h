#pragma once
// Font families by name: the desktop platform's Chinese and Latin families stand for installed fonts.
#include <optional>
#include <string>
#include <string_view>

namespace drawing::detail {

// The installed family that draws the named family, or nothing when none does.
std::optional<std::string> ResolveFamily(std::u16string_view name);

}  // namespace drawing::detail
