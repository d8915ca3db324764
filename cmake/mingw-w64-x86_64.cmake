# Cross build for 64-bit Windows with Debian's mingw-w64 (posix thread model, which
# Qt's std::thread use needs). Used both for the Windows Qt and libjpeg-turbo that
# scripts/windows-deps.sh builds and for relfreq itself; for relfreq, point
# RELFREQ_WINDOWS_PREFIX at that build (scripts/windows-build.sh does).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${_triplet}-windres)
set(CMAKE_ASM_NASM_COMPILER nasm)

# Environment variables do not reach try_compile projects; the cache variable does.
if(NOT RELFREQ_WINDOWS_PREFIX AND DEFINED ENV{RELFREQ_WINDOWS_PREFIX})
  set(RELFREQ_WINDOWS_PREFIX "$ENV{RELFREQ_WINDOWS_PREFIX}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES RELFREQ_WINDOWS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
if(RELFREQ_WINDOWS_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${RELFREQ_WINDOWS_PREFIX}")
  # Qt's tools (moc, uic, rcc) come from the Linux Qt of the same version.
  set(QT_HOST_PATH /usr CACHE PATH "Host Qt")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
