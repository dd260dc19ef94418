# Helpers shared by the subsystem folders.
#
# velka_module(NAME [DEPS target...] [PRIVATE_DEPS target...] [EXCLUDE_DIRS dir...])
#   Builds the static library velka_NAME from every .cpp file below the
#   calling folder, leaving out the named sub-folders (which hold targets of
#   their own). Headers are included from the project root or from
#   modules/, e.g. "core/status.h" or "platform/host/window_system.h".
#
# velka_test_binary(MODULE [DEPS target...])
#   Builds MODULE_tests from every .cpp file below the calling folder,
#   links it with velka_MODULE and GoogleTest, and registers it with ctest
#   as one test. VELKA_SOURCE_DIR and VELKA_SHARED_DIR are passed to the
#   code so tests can find project files and the shared test material. The
#   test runs in VELKA_TEST_ENVIRONMENT (see TestFonts.cmake).
#
# velka_place_shipped_files(TARGET [SETUP] [STYLES])
#   Places what start-up reads from beside the program next to TARGET, at
#   every build so that an edited file is copied again: the language file
#   "english.lng", with SETUP the key and mouse setup files in "defaults",
#   with STYLES the style sheets and entity declarations in "styles".

function(velka_module name)
    cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE_DIRS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    foreach(dir IN LISTS ARG_EXCLUDE_DIRS)
        list(FILTER sources EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${dir}/")
    endforeach()
    add_library(velka_${name} STATIC ${sources})
    target_include_directories(velka_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/modules)
    if(ARG_DEPS)
        target_link_libraries(velka_${name} PUBLIC ${ARG_DEPS})
    endif()
    if(ARG_PRIVATE_DEPS)
        target_link_libraries(velka_${name} PRIVATE ${ARG_PRIVATE_DEPS})
    endif()
endfunction()

# The folders a test finds project files, the shared test material and the
# build in. The precompiled test header is made with the same definitions, or
# the compiler would not take it.
function(velka_test_definitions target)
    get_filename_component(shared_dir ${PROJECT_SOURCE_DIR}/../shared ABSOLUTE)
    target_compile_definitions(${target} PRIVATE
        VELKA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELKA_SHARED_DIR="${shared_dir}"
        VELKA_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# GoogleTest's header costs about a second of every test file's compile: all
# test programs share one precompiled copy, made with their definitions.
function(velka_test_precompiled_header)
    if(TARGET velka_test_pch)
        return()
    endif()
    set(source ${PROJECT_BINARY_DIR}/velka_test_pch.cpp)
    file(WRITE ${source} "")
    add_library(velka_test_pch OBJECT ${source})
    target_link_libraries(velka_test_pch PRIVATE GTest::gtest)
    # Made for programs: compiled as position-independent executable code.
    set_target_properties(velka_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(velka_test_pch PRIVATE -fPIE)
    velka_test_definitions(velka_test_pch)
    target_precompile_headers(velka_test_pch PRIVATE <gtest/gtest.h>)
endfunction()

function(velka_test_binary module)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${module}_tests ${sources})
    target_link_libraries(${module}_tests PRIVATE velka_${module} ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(${module}_tests PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/modules
        ${CMAKE_CURRENT_SOURCE_DIR})
    velka_test_definitions(${module}_tests)
    velka_test_precompiled_header()
    target_precompile_headers(${module}_tests REUSE_FROM velka_test_pch)
    if(TARGET velka_test_fonts)
        add_dependencies(${module}_tests velka_test_fonts)
    endif()
    add_test(NAME ${module} COMMAND ${module}_tests --gtest_brief=1)
    if(VELKA_TEST_ENVIRONMENT)
        set_tests_properties(${module} PROPERTIES ENVIRONMENT "${VELKA_TEST_ENVIRONMENT}")
    endif()
endfunction()

function(velka_place_shipped_files target)
    cmake_parse_arguments(ARG "SETUP;STYLES" "" "" ${ARGN})
    set(dir $<TARGET_FILE_DIR:${target}>)
    set(commands
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELKA_LANGUAGE_FILE} ${dir}/english.lng)
    if(ARG_SETUP)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/defaults
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELKA_SETUP_FILES} ${dir}/defaults)
    endif()
    if(ARG_STYLES)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/styles
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VELKA_STYLE_FILES} ${dir}/styles)
    endif()
    add_custom_target(${target}_shipped_files ${commands} VERBATIM)
    add_dependencies(${target} ${target}_shipped_files)
endfunction()
