# The fonts the tests see: only the font files of the fonts-* packages that
# scripts/setup.sh installs, with fontconfig's own rules and those of these
# packages (not the user's or the machine's local ones), so that tests and golden pictures do not change when other font
# packages are installed on the machine. The program itself keeps using
# every installed font: only the tests' environment names this
# configuration.
#
# Beside them the tests see "Ahem", the box font the CSS 2.1 reftests draw
# with, which no package ships: tools/test_fonts/make_ahem_font.py writes it
# at build time (target velka_test_fonts, which every test program depends
# on).
#
# Sets VELKA_TEST_ENVIRONMENT to "FONTCONFIG_FILE=<the configuration>" (empty
# when the packages' files cannot be listed, with a warning).

function(velka_write_test_fontconfig)
    set(VELKA_TEST_ENVIRONMENT "" PARENT_SCOPE)
    # A changed package list writes the configuration again at the next build.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${PROJECT_SOURCE_DIR}/scripts/setup.sh)
    file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/setup.sh setup_lines REGEX "fonts-")
    string(REGEX MATCHALL "fonts-[a-z0-9.+-]+" font_packages "${setup_lines}")
    list(REMOVE_DUPLICATES font_packages)
    find_program(dpkg_query dpkg-query)
    if(NOT dpkg_query OR NOT font_packages)
        message(WARNING "tests use every installed font: the font packages' files cannot be listed")
        return()
    endif()
    execute_process(COMMAND ${dpkg_query} -L fontconfig-config ${font_packages}
        OUTPUT_VARIABLE package_files RESULT_VARIABLE listed ERROR_QUIET)
    if(NOT listed EQUAL 0)
        message(WARNING "tests use every installed font: not all of ${font_packages} are installed")
        return()
    endif()
    string(REPLACE "\n" ";" package_files "${package_files}")

    set(folder ${PROJECT_BINARY_DIR}/test-fonts)
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    set(made_font ${folder}/made/Ahem.ttf)
    set(font_maker ${PROJECT_SOURCE_DIR}/tools/test_fonts/make_ahem_font.py)
    add_custom_command(OUTPUT ${made_font}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/made
        COMMAND ${Python3_EXECUTABLE} ${font_maker} ${made_font}
        DEPENDS ${font_maker}
        COMMENT "Writing the test font Ahem")
    add_custom_target(velka_test_fonts ALL DEPENDS ${made_font})

    file(REMOVE_RECURSE ${folder}/files)
    file(MAKE_DIRECTORY ${folder}/files)
    set(rule_files "")
    foreach(path IN LISTS package_files)
        if(path MATCHES "^/usr/share/fonts/.*\\.(ttf|ttc|otf|pfb)$" AND NOT IS_DIRECTORY ${path})
            get_filename_component(name ${path} NAME)
            file(CREATE_LINK ${path} ${folder}/files/${name} SYMBOLIC)
        elseif(path MATCHES "^/etc/fonts/conf\\.d/.*\\.conf$" AND NOT path MATCHES "-(user|local)\\.conf$"
               AND EXISTS ${path})
            list(APPEND rule_files ${path})
        endif()
    endforeach()
    # fontconfig reads its rules in the order of their numbers.
    list(SORT rule_files)
    set(rules "")
    foreach(path IN LISTS rule_files)
        string(APPEND rules "  <include ignore_missing=\"yes\">${path}</include>\n")
    endforeach()
    list(JOIN font_packages " " package_names)
    file(WRITE ${folder}/fonts.conf
        "<?xml version=\"1.0\"?>\n"
        "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
        "<!-- Written by cmake/TestFonts.cmake: the fonts of ${package_names} only. -->\n"
        "<fontconfig>\n"
        "  <dir>${folder}/files</dir>\n"
        "  <dir>${folder}/made</dir>\n"
        "  <cachedir>${folder}/cache</cachedir>\n"
        "${rules}"
        "</fontconfig>\n")
    set(VELKA_TEST_ENVIRONMENT "FONTCONFIG_FILE=${folder}/fonts.conf" PARENT_SCOPE)
endfunction()
