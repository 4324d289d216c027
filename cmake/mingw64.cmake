# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread
# model, g++-mingw-w64-x86-64-posix, for std::thread). SDL2, libpng and
# libopenmpt are the ones win/build compiles into QUILLON_WIN_PREFIX
# (default build-win-deps/prefix); zlib is Debian's libz-mingw-w64-dev.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

if(NOT QUILLON_WIN_PREFIX)
  if(DEFINED ENV{QUILLON_WIN_PREFIX})
    set(QUILLON_WIN_PREFIX "$ENV{QUILLON_WIN_PREFIX}")
  else()
    get_filename_component(QUILLON_WIN_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-win-deps/prefix" ABSOLUTE)
  endif()
endif()
set(QUILLON_WIN_PREFIX "${QUILLON_WIN_PREFIX}" CACHE PATH "The Windows libraries win/build compiles")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_WIN_PREFIX)
# The libraries are found through their pkg-config files only, and only
# these: the host's own .pc files describe Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${QUILLON_WIN_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_FIND_ROOT_PATH "${QUILLON_WIN_PREFIX}" /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# One file to hand out: the compiler's own run-time libraries (libstdc++,
# libgcc, winpthread) are linked in.
add_link_options(-static -static-libgcc -static-libstdc++)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
