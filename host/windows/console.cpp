#include "host/windows/console.h"

#include <windows.h>

#include <cstdio>
#include <io.h>
#include <iostream>

namespace ventrale {

namespace {

bool leadsSomewhere(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// A stream that cannot be reopened on the console gets a copy of standard output's descriptor.
void reopenOnConsole(FILE* stream, int descriptor) {
    FILE* reopened = nullptr;
    if (freopen_s(&reopened, "CONOUT$", "w", stream) != 0)
        _dup2(_fileno(stdout), descriptor);
}

} // namespace

void attachToConsole() {
    const bool outputLeadsSomewhere = leadsSomewhere(STD_OUTPUT_HANDLE);
    const bool errorLeadsSomewhere = leadsSomewhere(STD_ERROR_HANDLE);
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && !(IsDebuggerPresent() && AllocConsole()))
        return;
    if (!outputLeadsSomewhere)
        reopenOnConsole(stdout, 1);
    if (!errorLeadsSomewhere)
        reopenOnConsole(stderr, 2);
    // The C++ streams write through the C streams that were just reopened.
    std::ios::sync_with_stdio(true);
}

} // namespace ventrale
