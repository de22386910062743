# SPDX-License-Identifier: MIT
# cmake --build BUILD --target uninstall: removes every file that the last
# cmake --install from BUILD wrote (its install_manifest.txt), then the kit's
# own folders if that left them empty. Nothing else in the prefix is touched.
#   cmake -DMANIFEST=BUILD/install_manifest.txt -P OstrumUninstall.cmake
if(NOT EXISTS "${MANIFEST}")
    message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (install first)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(file IN LISTS files)
    if(IS_SYMLINK "${file}" OR EXISTS "${file}")
        message(STATUS "Removing ${file}")
        file(REMOVE "${file}")
    endif()
    get_filename_component(folder "${file}" DIRECTORY)
    get_filename_component(name "${folder}" NAME)
    # The folders that hold only the kit: include/ostrum and lib/cmake/OstrumKit.
    if(name STREQUAL "ostrum" OR name STREQUAL "OstrumKit")
        list(APPEND folders "${folder}")
    endif()
endforeach()
list(REMOVE_DUPLICATES folders)
foreach(folder IN LISTS folders)
    file(GLOB left "${folder}/*")
    if(IS_DIRECTORY "${folder}" AND NOT left)
        file(REMOVE_RECURSE "${folder}")
        message(STATUS "Removing ${folder}")
    endif()
endforeach()
