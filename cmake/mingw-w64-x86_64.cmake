# Cross-compiles for 64-bit Windows with the posix-thread mingw-w64 compilers.
# VENTRALE_WINDOWS_TOOLCHAIN names the folder scripts/windows-toolchain fills with Qt and the libraries.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT VENTRALE_WINDOWS_TOOLCHAIN)
    if(DEFINED ENV{VENTRALE_WINDOWS_TOOLCHAIN})
        set(VENTRALE_WINDOWS_TOOLCHAIN "$ENV{VENTRALE_WINDOWS_TOOLCHAIN}")
    else()
        set(VENTRALE_WINDOWS_TOOLCHAIN "$ENV{HOME}/.cache/ventrale-windows-toolchain")
    endif()
endif()
# try_compile projects see only the cache variables named here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VENTRALE_WINDOWS_TOOLCHAIN)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 "${VENTRALE_WINDOWS_TOOLCHAIN}/prefix" "${VENTRALE_WINDOWS_TOOLCHAIN}/qt")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_PREFIX_PATH "${VENTRALE_WINDOWS_TOOLCHAIN}/prefix" "${VENTRALE_WINDOWS_TOOLCHAIN}/qt")

# Qt's own tools (moc, rcc, uic) run on the build machine.
if(NOT QT_HOST_PATH)
    set(QT_HOST_PATH /usr)
endif()

# pkg-config must look only at the Windows libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${VENTRALE_WINDOWS_TOOLCHAIN}/prefix/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs run under wine on the build machine, through scripts/windows-run; scripts/windows-test
# sets up the prefix, the wine server and the path to the DLLs.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR AND EXISTS /usr/lib/wine/wine64)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/windows-run")
endif()
