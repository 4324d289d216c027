# Cross build for 64-bit ARM with Debian's cross compiler
# (g++-aarch64-linux-gnu). SDL2 and libopenmpt come from Debian's arm64
# packages unpacked into QUILLON_ARM64_ROOT (tools/install-deps.sh cross
# does it), not installed through multiarch: that would pull the host's
# own libraries to the arm64 packages' versions.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

if(NOT QUILLON_ARM64_ROOT)
  if(DEFINED ENV{QUILLON_ARM64_ROOT})
    set(QUILLON_ARM64_ROOT "$ENV{QUILLON_ARM64_ROOT}")
  else()
    get_filename_component(QUILLON_ARM64_ROOT "${CMAKE_CURRENT_LIST_DIR}/../build-port/arm64-root" ABSOLUTE)
  endif()
endif()
set(QUILLON_ARM64_ROOT "${QUILLON_ARM64_ROOT}" CACHE PATH "Debian arm64 packages unpacked here")
# The configuration checks compile projects of their own, which read this
# file again.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUILLON_ARM64_ROOT)
if(NOT IS_DIRECTORY "${QUILLON_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")
  message(FATAL_ERROR "QUILLON_ARM64_ROOT (${QUILLON_ARM64_ROOT}) holds no arm64 libraries: run tools/install-deps.sh cross")
endif()
set(_lib "${QUILLON_ARM64_ROOT}/usr/lib/aarch64-linux-gnu")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${QUILLON_ARM64_ROOT}")
set(ENV{PKG_CONFIG_LIBDIR} "${_lib}/pkgconfig:${QUILLON_ARM64_ROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
# SDL's configuration header lies in the multiarch include folder; the
# libraries SDL needs in turn are found for the link through rpath-link.
include_directories(SYSTEM "${QUILLON_ARM64_ROOT}/usr/include/aarch64-linux-gnu")
add_link_options("LINKER:-rpath-link,${_lib}:${_lib}/pulseaudio:${QUILLON_ARM64_ROOT}/lib/aarch64-linux-gnu")
# Packages (GoogleTest's) and libraries from the arm64 folder only;
# programs (pkg-config, arj) are the host's.
set(CMAKE_FIND_ROOT_PATH "${QUILLON_ARM64_ROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${QUILLON_ARM64_ROOT}")
