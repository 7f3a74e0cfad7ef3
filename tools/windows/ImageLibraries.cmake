# Debian's framework has no bundled image codecs or zlib, and its CMake
# support links the system ones only on Linux. The Windows build links static
# builds for mingw instead: zlib from libz-mingw-w64-dev, libpng and
# libjpeg-turbo from tools/windows/install-deps.sh. Found by file name so that
# the import library of a DLL is never picked up.
find_path(KA_WINDOWS_PNG_INCLUDE_DIR png.h REQUIRED)
find_path(KA_WINDOWS_JPEG_INCLUDE_DIR jpegint.h REQUIRED)
find_path(KA_WINDOWS_ZLIB_INCLUDE_DIR zlib.h REQUIRED)
find_library(KA_WINDOWS_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library(KA_WINDOWS_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library(KA_WINDOWS_ZLIB_LIBRARY NAMES libz.a REQUIRED)

add_library(ka_windows_image_libs INTERFACE)
target_include_directories(ka_windows_image_libs SYSTEM INTERFACE
    "${KA_WINDOWS_PNG_INCLUDE_DIR}" "${KA_WINDOWS_JPEG_INCLUDE_DIR}" "${KA_WINDOWS_ZLIB_INCLUDE_DIR}")
target_link_libraries(ka_windows_image_libs INTERFACE
    "${KA_WINDOWS_PNG_LIBRARY}" "${KA_WINDOWS_JPEG_LIBRARY}" "${KA_WINDOWS_ZLIB_LIBRARY}")
