// A GUI program for the console test: takes the console step and writes a line to standard output
// and one to standard error. Its exit code tells what it found: 1 when it has a console, plus 2
// when standard output and 4 when standard error went to that console without a failure.
#include "host/windows/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace {

bool writesToConsole(FILE* stream, const char* line) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    const bool console = handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
    return std::fputs(line, stream) >= 0 && std::fflush(stream) == 0 && console;
}

} // namespace

// Qt's entry point gives the GUI program its WinMain, which calls main.
int main() {
    ventrale::attachToConsole();
    const bool output = writesToConsole(stdout, "probe: standard output\n");
    const bool error = writesToConsole(stderr, "probe: standard error\n");
    DWORD process = 0;
    const bool console = GetConsoleProcessList(&process, 1) > 0;
    return (console ? 1 : 0) | (output ? 2 : 0) | (error ? 4 : 0);
}
