#pragma once
// Record fields hold Windows-1252 bytes; the rest of the program speaks UTF-8.
// This is the one place where the two meet.

#include <string>
#include <string_view>

namespace kelvaro {

// UTF-8 to Windows-1252. A character Windows-1252 cannot hold becomes "?".
std::string toCp1252(std::string_view utf8);

// Windows-1252 to UTF-8.
std::string fromCp1252(std::string_view cp1252);
// The same, taking over the buffer when the text is plain ASCII.
std::string fromCp1252Moved(std::string&& cp1252);

} // namespace kelvaro
