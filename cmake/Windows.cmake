# The Windows build (scripts/windows, MinGW-w64 with the toolchain it builds): what differs from
# Linux in how it is built. The sources and the targets are the same.

# Windows 7's API at least (GetFileInformationByHandleEx, ...); the programs run on Windows 10.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# SimpleIni's header is a system one, as on Linux: its warnings are not ours.
find_path(SIMPLEINI_INCLUDE_DIR SimpleIni.h REQUIRED)
include_directories(SYSTEM ${SIMPLEINI_INCLUDE_DIR})
