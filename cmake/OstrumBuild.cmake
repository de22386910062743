# SPDX-License-Identifier: MIT
# What every library and program of the kit shares in its build.

# A library of the kit: its public headers (include/ostrum/), the targets'
# include paths and compile options, installation into the OstrumKit package,
# and its pkg-config file made from cmake/NAME.pc.in. OBJECTS names object
# libraries whose objects the targets are made of: they are compiled the same
# way but not installed. Target names start with ostrum_, so that they cannot
# clash with a parent project's; users name them as Ostrum::<library>.
#   ostrum_kit_library(TARGETS t... [OBJECTS o...] HEADERS h... PKGCONFIG name)
function(ostrum_kit_library)
    cmake_parse_arguments(L "" "PKGCONFIG" "TARGETS;OBJECTS;HEADERS" ${ARGN})
    foreach(t ${L_TARGETS} ${L_OBJECTS})
        target_include_directories(${t} PUBLIC
            $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
        # Plain C++ without its runtime: C programs link the libraries with
        # the C driver, and no exception crosses the C interface.
        target_compile_options(${t} PRIVATE -fno-exceptions -fno-rtti)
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

# Programs each made from its own NAME.c and linked with the same libraries.
#   ostrum_programs(LIBRARIES library... PROGRAMS name...)
function(ostrum_programs)
    cmake_parse_arguments(P "" "" "LIBRARIES;PROGRAMS" ${ARGN})
    foreach(name ${P_PROGRAMS})
        ostrum_program(${name} ${name}.c ${P_LIBRARIES})
    endforeach()
endfunction()
