# The fuzz build (ZV_FUZZ, scripts/fuzz): every target of ours compiled with libFuzzer's coverage and with
# AddressSanitizer and UBSan, any finding of theirs ending the run; the fuzz targets link libFuzzer's main
# (fuzz/CMakeLists.txt). libFuzzer comes with clang (Debian: clang and libclang-rt-14-dev).
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZV_FUZZ needs clang (CMAKE_CXX_COMPILER=clang++), not ${CMAKE_CXX_COMPILER_ID}")
endif()
set(ZV_SANITIZERS address,undefined)
add_compile_options(-fsanitize=fuzzer-no-link,${ZV_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_link_options(-fsanitize=${ZV_SANITIZERS})
