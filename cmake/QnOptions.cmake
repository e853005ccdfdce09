# Warnings and sanitizers shared by every target of the project.
add_library(qn_options INTERFACE)
target_compile_options(qn_options INTERFACE -Wall -Wextra)
target_include_directories(qn_options INTERFACE ${PROJECT_SOURCE_DIR})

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
