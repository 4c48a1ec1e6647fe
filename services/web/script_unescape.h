#pragma once
// The script step of the song-data unescaping, without a script engine: the value of
//     function xx(){var x='<text>';return unescape(x);}  xx()
// computed natively. The text is read as the body of a single-quoted string literal (its backslash escapes
// resolved: \n \r \t \b \f \v \" \' \\, \xHH, legacy octal, a backslash before a line break continues the
// line, any other escaped character stands for itself), then unescape() turns %uHHHH and %HH into their code
// units. The result comes back as a GBK text that ends at its first zero.
//
// Where the script would fail (a raw line break inside the literal, a final backslash that escapes the
// closing quote) the result is "", which tells the caller to use its fallback. A raw single quote, which
// would end the literal and let the rest of the text run as script, also gives "": the text is never code.
#include <string>
#include <string_view>

std::string ScriptUnescape(std::string_view text);
