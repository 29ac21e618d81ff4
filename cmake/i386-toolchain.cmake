# A build for i386 with Debian's cross compiler, over Debian's i386 packages
# unpacked into FONTGLANCE_I386_ROOT (scripts/i386-check makes it), so that the
# host's own packages stay as they are.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(root "$ENV{FONTGLANCE_I386_ROOT}")
if(NOT IS_DIRECTORY "${root}/usr/lib/i386-linux-gnu")
  message(FATAL_ERROR "FONTGLANCE_I386_ROOT names no unpacked i386 packages: '${root}'")
endif()
set(CMAKE_FIND_ROOT_PATH "${root}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "${root}")
set(ENV{PKG_CONFIG_LIBDIR} "${root}/usr/lib/i386-linux-gnu/pkgconfig:${root}/usr/share/pkgconfig")
# The unpacked libraries find their own dependencies there, when linking and
# when the cross tool chain's loader runs a program (as test discovery does).
set(libraries "${root}/usr/lib/i386-linux-gnu:${root}/lib/i386-linux-gnu:${root}/usr/lib/i386-linux-gnu/pulseaudio")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-Wl,-rpath-link,${libraries}")
set(CMAKE_CROSSCOMPILING_EMULATOR "${root}/lib/i386-linux-gnu/ld-linux.so.2" --library-path
    "${libraries}")
