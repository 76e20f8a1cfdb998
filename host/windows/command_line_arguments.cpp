#include "host/windows/command_line_arguments.h"

#include <windows.h>

#include <shellapi.h>

#include <cwchar>

namespace ventrale {

namespace {

constexpr int maxArgumentUnits = 32767;

std::string toUtf8(const wchar_t* argument) {
    const int units = int(wcsnlen(argument, maxArgumentUnits));
    if (units == 0)
        return {};
    const int size =
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, units, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    std::string utf8(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, argument, units, utf8.data(), size, nullptr, nullptr);
    return utf8;
}

} // namespace

std::vector<std::string> utf8Arguments(const wchar_t* commandLine) {
    int count = 0;
    wchar_t** split = CommandLineToArgvW(commandLine, &count);
    if (!split)
        return {};
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(toUtf8(split[i]));
    LocalFree(split);
    return arguments;
}

} // namespace ventrale
