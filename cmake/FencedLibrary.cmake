include_guard(GLOBAL)

# Libraries whose headers are reached only through an include folder of their own. A library's sources
# are compiled with the include folders of the libraries it links and its own, never the repository
# root, so a file that includes a header of a library it does not link (one above it, or beside it)
# does not build. The include folders hold generated forwarding headers, which work wherever the
# compiler runs, Windows without symbolic links among them.

set(VECTRIS_FENCE_DIR ${CMAKE_BINARY_DIR}/fenced-includes)

# vectris_fenced_library(<target> <include prefix> SOURCES ... LINKS ...), called from the library's
# folder: its headers are included as "<include prefix>/<header>".
function(vectris_fenced_library target prefix)
    cmake_parse_arguments(PARSE_ARGV 2 lib "" "" "SOURCES;LINKS")
    set(stage ${VECTRIS_FENCE_DIR}/${target})
    file(GLOB_RECURSE headers RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    foreach(header IN LISTS headers)
        file(CONFIGURE OUTPUT ${stage}/${prefix}/${header}
             CONTENT "#pragma once\n#include \"${CMAKE_CURRENT_SOURCE_DIR}/${header}\"\n")
    endforeach()
    # One source that includes every header of the library, so a header is held to the library's rule
    # even when no source of the library includes it.
    set(header_check ${VECTRIS_FENCE_DIR}/${target}-headers.cpp)
    set(includes "")
    foreach(source IN LISTS lib_SOURCES)
        if(source MATCHES "\\.h$")
            string(APPEND includes "#include \"${prefix}/${source}\"\n")
        endif()
    endforeach()
    file(CONFIGURE OUTPUT ${header_check} CONTENT "${includes}")
    add_library(${target} STATIC ${lib_SOURCES} ${header_check})
    if(MSVC)
        # The sources hold Cyrillic text in UTF-8.
        target_compile_options(${target} PUBLIC /utf-8)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra)
    endif()
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${stage}>)
    target_link_libraries(${target} PUBLIC ${lib_LINKS})
endfunction()

# A layer of the platform, platform/<folder>: the library vectris_<folder>.
function(vectris_platform_layer folder)
    vectris_fenced_library(vectris_${folder} platform/${folder} ${ARGN})
endfunction()

# A folder of the program, <folder>: the library vectris_<folder>.
function(vectris_program_library folder)
    vectris_fenced_library(vectris_${folder} ${folder} ${ARGN})
endfunction()
