# Install step (component Desktop): the desktop entry of one program for the prefix being installed.
# It names the program by its installed path and the icon by its theme name in the system layout,
# by its path in the program-folder layout (QX_* from the top CMakeLists; QX_DESKTOP_NAME, the
# program and the entry's name, QX_DESKTOP_IN and QX_DESKTOP_STAGE from the program's CMakeLists).
cmake_path(SET QX_EXEC_PATH NORMALIZE "${CMAKE_INSTALL_PREFIX}/${QX_BIN}/${QX_DESKTOP_NAME}")
# An Exec argument in double quotes, with ", `, $ and \ escaped, and \ doubled again for the
# string value.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" QX_EXEC "${QX_EXEC_PATH}")
string(REPLACE "\\" "\\\\" QX_EXEC "${QX_EXEC}")
set(QX_EXEC "\"${QX_EXEC}\"")
if(QX_SYSTEM_LAYOUT)
  set(QX_ICON_NAME quorvix)
else()
  cmake_path(SET QX_ICON_NAME NORMALIZE "${CMAKE_INSTALL_PREFIX}/${QX_ICON}/quorvix.svg")
endif()
# Made in a folder of its own per destination, so that installs side by side do not meet.
string(SHA1 QX_STAGE_NAME "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
string(RANDOM LENGTH 8 QX_STAGE_SALT)
set(QX_STAGE "${QX_DESKTOP_STAGE}/${QX_STAGE_NAME}-${QX_STAGE_SALT}")
configure_file("${QX_DESKTOP_IN}" "${QX_STAGE}/${QX_DESKTOP_NAME}.desktop" @ONLY)
file(INSTALL "${QX_STAGE}/${QX_DESKTOP_NAME}.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/${QX_DESKTOP}")
file(REMOVE_RECURSE "${QX_STAGE}")
