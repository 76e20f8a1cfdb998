#pragma once

namespace ventrale {

// Gives the program, a Windows GUI program without a console of its own, a place for standard
// output and error: the console of the program that started it (a command prompt), or, when it
// was started without one under a debugger, a console of its own. Standard output or error that
// already leads somewhere (a file, a pipe) stays there. Called first thing in main, before Qt
// decides once whether its messages go to standard error or to the debugger.
void attachToConsole();

} // namespace ventrale
