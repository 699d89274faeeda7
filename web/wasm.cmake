# Initial cache for the studio's WebAssembly build (scripts/build-studio): the pipeline, the
# library and the platform compiled with link-time optimisation, which brings rendering to about
# native speed, and with C++ exceptions, which em++ otherwise turns into aborts.
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
set(CMAKE_CXX_FLAGS "-flto -fexceptions" CACHE STRING "")
set(CMAKE_C_FLAGS "-flto" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-flto -fexceptions" CACHE STRING "")
set(VELDOT_WERROR ON CACHE BOOL "")
# The command and the tests need the picture files and GoogleTest, which are native only.
set(VELDOT_BUILD_CLI OFF CACHE BOOL "")
set(VELDOT_BUILD_TESTS OFF CACHE BOOL "")
