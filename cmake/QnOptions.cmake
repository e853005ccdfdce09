# Warnings and sanitizers shared by every target of the project.
add_library(qn_options INTERFACE)
target_compile_options(qn_options INTERFACE -Wall -Wextra)
# gcc 12 at -O3 reports overlapping copies inside std::string's operator+
# that cannot happen (gcc bug 105329); the warning says nothing of our code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(qn_options INTERFACE -Wno-restrict)
endif()
target_include_directories(qn_options INTERFACE ${PROJECT_SOURCE_DIR})
# Objects and debug information name files relative to the checkout, so that
# a clone in another folder builds the same objects and ccache can reuse them.
target_compile_options(qn_options INTERFACE -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

if(QN_SANITIZE)
    target_compile_options(qn_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(qn_options INTERFACE -fsanitize=address,undefined)
endif()

if(QN_TSAN)
    target_compile_options(qn_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(qn_options INTERFACE -fsanitize=thread)
endif()

if(QN_FUZZ)
    # Every object gets coverage so the fuzzers see into the engine.
    target_compile_options(qn_options INTERFACE -fsanitize=fuzzer-no-link)
endif()

# lld links the large test and tool binaries several times faster than the
# system's default linker, which counts on a two-core machine.
find_program(QN_LLD ld.lld)
if(QN_LLD)
    target_link_options(qn_options INTERFACE -fuse-ld=lld)
endif()
