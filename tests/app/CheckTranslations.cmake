# Runs lupdate over SOURCES (files or folders, ";"-separated; the whole app by default) and
# EXTRA_SOURCES (a generated file, such as the device-file names) into a copy of the dictionary TS
# and fails when a text has no English translation (a new or changed source text that the
# dictionary lacks). LUPDATE_TARGET names the build target that refreshes TS; ALIASES the
# translation macros beside Qt's.
if(NOT SOURCES)
  set(SOURCES ${SRC}/app ${SRC}/core ${SRC}/devices)
endif()
if(NOT ALIASES)
  set(ALIASES "QT_TRANSLATE_NOOP+=QX_TRANSLATE_NOOP,QT_TRANSLATE_NOOP3+=QX_TRANSLATE_NOOP3,translate+=TranslateText")
endif()
if(EXTRA_SOURCES)
  list(APPEND SOURCES ${EXTRA_SOURCES})
endif()
if(NOT LUPDATE_TARGET)
  set(LUPDATE_TARGET quorvix_lupdate)
endif()
file(COPY_FILE ${TS} ${OUT})
execute_process(COMMAND ${LUPDATE} ${SOURCES} -extensions cpp,h
                        -source-language de -target-language en -no-obsolete -locations none
                        -tr-function-alias ${ALIASES}
                        -ts ${OUT}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${rc})")
endif()
file(STRINGS ${OUT} unfinished REGEX "type=\"unfinished\"")
list(LENGTH unfinished n)
if(n GREATER 0)
  message(FATAL_ERROR "${n} text(s) without English translation; run the ${LUPDATE_TARGET} target and translate them in ${TS}")
endif()
message(STATUS "English dictionary complete")
