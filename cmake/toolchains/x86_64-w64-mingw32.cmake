# Cross-compiles for 64-bit Windows on Debian with mingw-w64's posix-threads
# compilers (g++-mingw-w64-x86-64-posix). Programs built for the tests run
# under wine, which ctest and gtest_discover_tests pick up as the emulator.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KA_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KA_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KA_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KA_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${KA_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${KA_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers of the target come from the mingw sysroot and from
# the prefix the dependency script fills (KA_WINDOWS_DEPS_PREFIX); programs
# (juceaide, the code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${KA_MINGW_TRIPLE})
if(DEFINED ENV{KA_WINDOWS_DEPS_PREFIX})
    set(KA_WINDOWS_DEPS_PREFIX "$ENV{KA_WINDOWS_DEPS_PREFIX}")
endif()
if(KA_WINDOWS_DEPS_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH "${KA_WINDOWS_DEPS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KA_WINDOWS_DEPS_PREFIX)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The framework's package config lives on the build machine: find_package
# cannot see it through the root path above.
set(JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "")

# No mingw runtime DLL may be needed next to a deliverable or a test program.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

find_program(KA_WINE_EXECUTABLE wine)
if(KA_WINE_EXECUTABLE)
    set(CMAKE_CROSSCOMPILING_EMULATOR "${KA_WINE_EXECUTABLE}")
endif()
