# SPDX-License-Identifier: MIT
# What every library and program of the kit shares in its build.

# A library of the kit: its public headers (include/ostrum/), the targets'
# include paths, installation into the OstrumKit package, and its pkg-config
# file made from cmake/NAME.pc.in.
#   ostrum_kit_library(TARGETS t... HEADERS h... PKGCONFIG name)
function(ostrum_kit_library)
    cmake_parse_arguments(L "" "PKGCONFIG" "TARGETS;HEADERS" ${ARGN})
    foreach(t ${L_TARGETS})
        target_include_directories(${t} PUBLIC
            $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
    endforeach()
    list(TRANSFORM L_HEADERS PREPEND ${PROJECT_SOURCE_DIR}/include/ostrum/)
    install(FILES ${L_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/ostrum)
    install(TARGETS ${L_TARGETS} EXPORT OstrumKitTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${L_PKGCONFIG}.pc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${L_PKGCONFIG}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${L_PKGCONFIG}.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# A sample program or tool: one executable linked with the libraries given,
# installed, and registered in OSTRUM_PROGRAMS for the tour.
#   ostrum_program(name source library...)
function(ostrum_program name source)
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARGN})
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    set_property(GLOBAL APPEND PROPERTY OSTRUM_PROGRAMS ${name})
endfunction()
