# Warnings are errors for the project's own code; third-party code is built without them.
add_library(brevalo_warnings INTERFACE)
if(MSVC)
    target_compile_options(brevalo_warnings INTERFACE /W4 /WX /utf-8)
else()
    target_compile_options(brevalo_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
        -Wold-style-cast -Wcast-align -Woverloaded-virtual -Werror)
endif()
