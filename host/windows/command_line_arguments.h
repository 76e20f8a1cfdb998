#pragma once

#include <string>
#include <vector>

namespace ventrale {

// The arguments of a Windows command line, split the Windows way, without the first one (the
// program's name), each in UTF-8. At most 32767 UTF-16 units of an argument are read; an
// argument that is not valid UTF-16 becomes empty; a command line that cannot be split gives
// no arguments.
std::vector<std::string> utf8Arguments(const wchar_t* commandLine);

} // namespace ventrale
