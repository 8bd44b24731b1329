// Text from a file or a reply, shown in words: between quotes, with every
// byte that is not printable ASCII (and the backslash) written as an escape,
// so that a message is one line of plain text whatever the bytes were.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace analysis {

// 'text' (or "text" where it holds an apostrophe and no quotation mark),
// with \\, \t, \n, \r and \xNN escapes; beyond `most` bytes the rest is left
// out and an ellipsis and the whole length follow the closing mark.
std::string shown(std::string_view text, std::size_t most = 40);

}  // namespace analysis
