# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which std::thread
# and std::mutex need). Programs are linked statically so that they run without the compiler's
# DLLs beside them, and run under Wine for the tests (cmake/wine-run.sh.in).
#
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PELKO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PELKO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PELKO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${PELKO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${PELKO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
