# The window's type: the clock face's fonts, the captions' font, and the start-up warning when
# none of the face's fonts is installed.
include(${PROJECT_SOURCE_DIR}/cmake/face_fonts.cmake)
deskclock_add_qtest(NAME tst_fonts SOURCES tst_fonts.cpp support/fake_system.h
    support/form1_probe.h LIBS deskclock_core LABELS unit TIMEOUT 30)
target_compile_definitions(tst_fonts PRIVATE DESKCLOCK_ALARMS_DIR="${PROJECT_SOURCE_DIR}/data/alarms")
# The same with only the fonts the package depends on, and without them.
add_test(NAME fonts_declared
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/fonts.sh $<TARGET_FILE:tst_fonts> $<TARGET_FILE:deskclock>
            ${DESKCLOCK_FACE_FONT_PACKAGES})
set_tests_properties(fonts_declared PROPERTIES LABELS desktop TIMEOUT 30)
