# Cross build for aarch64 Linux with Debian's cross compiler and multiarch
# libraries (libgtest-dev:arm64 and the like), the tests run under
# qemu-user: .ci/run's aarch64 stage.
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=.ci/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch: the target's libraries in /usr/lib/aarch64-linux-gnu.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# The programs run with the multiarch C library (libc6:arm64, which
# libgtest-dev:arm64 brings) and its loader, /lib/ld-linux-aarch64.so.1, at
# the host's own paths: no -L. (With -L /usr/aarch64-linux-gnu the cross
# package's loader met the multiarch libc.so.6 of another build, and every
# thread's start hung.)
find_program(FACTOR_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${FACTOR_QEMU})
