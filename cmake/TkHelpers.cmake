# Adds every immediate sub-folder of DIR that holds a CMakeLists.txt, in name order.
function(tk_add_subdirectories dir)
    file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
         ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
    list(SORT children)
    foreach(child ${children})
        get_filename_component(sub ${child} DIRECTORY)
        add_subdirectory(${dir}/${sub})
    endforeach()
endfunction()

# tk_add_test(NAME SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [SERIAL])
# One GoogleTest executable, its tests discovered into CTest. SERIAL runs each of its
# tests with nothing else beside it (the programs that start their own X server and
# wait for windows and synthetic clicks).
# Label "tsan" marks suites with threads: scripts/test runs them under ThreadSanitizer.
function(tk_add_test name)
    cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
    target_compile_definitions(${name} PRIVATE
        TK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TK_BINARY_DIR="${CMAKE_BINARY_DIR}")
    # gtest_discover_tests flattens property lists, so each program carries one label:
    # "tsan" when it is among those asked for (the release and sanitize runs take every
    # label; the tsan run only this one), else "unit".
    set(labels unit)
    if("tsan" IN_LIST T_LABELS)
        set(labels tsan)
    else()
        set_property(GLOBAL APPEND PROPERTY TK_UNIT_TEST_PROGRAMS ${name})
    endif()
    set(serial FALSE)
    if(T_SERIAL)
        set(serial TRUE)
    endif()
    gtest_discover_tests(${name}
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${labels}" TIMEOUT 300 RUN_SERIAL ${serial})
endfunction()

# tk_add_tests_per_file(PREFIX [EXCLUDE a.cpp ...] [SOURCES b.cpp ...] LIBS lib ... [INCLUDES dir ...])
# One test program PREFIX_<name> per *Tests.cpp file of the current source folder (but
# those named in EXCLUDE), each with the SOURCES beside it and the folder on its include
# path; a file named *ThreadTests.cpp makes a program the ThreadSanitizer run takes.
function(tk_add_tests_per_file prefix)
    cmake_parse_arguments(P "" "" "EXCLUDE;SOURCES;LIBS;INCLUDES" ${ARGN})
    file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
    foreach(file ${files})
        get_filename_component(name ${file} NAME_WE)
        get_filename_component(leaf ${file} NAME)
        if(leaf IN_LIST P_EXCLUDE)
            continue()
        endif()
        set(labels unit)
        if(name MATCHES "ThreadTests$")
            set(labels tsan)
        endif()
        tk_add_test(${prefix}_${name} SOURCES ${file} ${P_SOURCES} LIBS ${P_LIBS} LABELS ${labels})
        target_include_directories(${prefix}_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${P_INCLUDES})
    endforeach()
endfunction()

# tk_add_test_bundle(NAME EXTENSION ext SOURCES a.cpp ... LIBS lib ... INFO_PLIST file.in)
# A loadable bundle for tests, built in the current binary folder:
#   NAME.<ext>/Contents/{Info.plist, x86_64-linux/NAME.so}
# The Info.plist template names the executable as @BUNDLE_EXECUTABLE@ and may use the
# caller's own variables; of the sources, only what they export by hand is visible.
# NAME_BUNDLE is set to the bundle's path.
function(tk_add_test_bundle name)
    cmake_parse_arguments(C "" "EXTENSION;INFO_PLIST" "SOURCES;LIBS" ${ARGN})
    set(bundle ${CMAKE_CURRENT_BINARY_DIR}/${name}.${C_EXTENSION})
    add_library(${name} MODULE ${C_SOURCES})
    target_link_libraries(${name} PRIVATE ${C_LIBS})
    tk_bundle_executable(${name} ${bundle})
    set(BUNDLE_EXECUTABLE ${name})
    set(COMPONENT_EXECUTABLE ${name})
    configure_file(${C_INFO_PLIST} ${bundle}/Contents/Info.plist @ONLY)
    set(${name}_BUNDLE ${bundle} PARENT_SCOPE)
endfunction()

# tk_add_test_component(NAME SOURCES a.cpp ... LIBS lib ... INFO_PLIST file.in)
# A component bundle for tests (tk_add_test_bundle with the extension "component"):
#   NAME.component/Contents/{Info.plist, x86_64-linux/NAME.so}
# The Info.plist template names the executable as @COMPONENT_EXECUTABLE@ and the entry
# its sources export. NAME_BUNDLE is set to the bundle's path.
function(tk_add_test_component name)
    tk_add_test_bundle(${name} EXTENSION component ${ARGN})
    set(${name}_BUNDLE ${${name}_BUNDLE} PARENT_SCOPE)
endfunction()

# tk_add_bench(NAME SOURCES a.cpp ... LIBS lib ...): a Google Benchmark program.
function(tk_add_bench name)
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# tk_add_fuzzer(NAME SOURCES a.cpp ... LIBS lib ...): a libFuzzer program (fuzz preset only).
# Its corpus and kept crash inputs live in Tests/Fuzz/corpus/NAME/.
function(tk_add_fuzzer name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    if(NOT TK_FUZZ)
        return()
    endif()
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# tk_bundle_executable(TARGET BUNDLE_DIR [NAME name]): the MODULE target becomes the
# executable of the bundle folder: BUNDLE_DIR/Contents/x86_64-linux/<name>.so (name:
# the target's), with only the symbols it exports by hand visible.
function(tk_bundle_executable target bundle)
    cmake_parse_arguments(B "" "NAME" "" ${ARGN})
    if(NOT B_NAME)
        set(B_NAME ${target})
    endif()
    set_target_properties(${target} PROPERTIES
        PREFIX ""
        OUTPUT_NAME ${B_NAME}
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        LIBRARY_OUTPUT_DIRECTORY ${bundle}/Contents/x86_64-linux)
endfunction()

# tk_add_tsan_suites_target(): the target "tsan-suites" builds everything but the test
# programs that carry only the "unit" label, so the ThreadSanitizer run compiles what it
# runs (its suites, and the bundles and tools they load or start) and no more.
function(tk_add_tsan_suites_target)
    set(pending ${CMAKE_SOURCE_DIR})
    set(targets)
    while(pending)
        list(POP_FRONT pending dir)
        get_property(here DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(below DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND targets ${here})
        list(APPEND pending ${below})
    endwhile()
    get_property(unit GLOBAL PROPERTY TK_UNIT_TEST_PROGRAMS)
    add_custom_target(tsan-suites)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        get_target_property(excluded ${target} EXCLUDE_FROM_ALL)
        if(target IN_LIST unit OR type STREQUAL "INTERFACE_LIBRARY" OR excluded)
            continue()
        endif()
        add_dependencies(tsan-suites ${target})
    endforeach()
endfunction()
