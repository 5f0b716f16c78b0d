# The warnings of the project's own code (errors with BREVALO_WARNINGS_AS_ERRORS); third-party
# code is built without them.
add_library(brevalo_warnings INTERFACE)
if(MSVC)
    target_compile_options(brevalo_warnings INTERFACE /W4 /utf-8)
    if(BREVALO_WARNINGS_AS_ERRORS)
        target_compile_options(brevalo_warnings INTERFACE /WX)
    endif()
else()
    target_compile_options(brevalo_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
        -Wold-style-cast -Wcast-align -Woverloaded-virtual)
    if(BREVALO_WARNINGS_AS_ERRORS)
        target_compile_options(brevalo_warnings INTERFACE -Werror)
    endif()
    # GCC 12 warns of overlapping copies inside libstdc++'s own std::string code when it
    # inlines a short assignment or concatenation at -O3 (GCC bug 105329, a Release build):
    # the warning says nothing about the project's code, so it is off for GCC 12 only.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
       AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(brevalo_warnings INTERFACE -Wno-restrict)
    endif()
endif()
