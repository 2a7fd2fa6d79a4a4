# Run by `cmake --install`: writes the desktop entry with the program's
# absolute installed path (the prefix is known only now: --prefix may
# differ from the configured one), so desktops start the installed copy
# whatever PATH holds, and registers it as the kivo:// handler.
#
# Expects KIVO_DESKTOP_TEMPLATE, KIVO_BINDIR and KIVO_DATADIR (relative to
# the prefix).
set(program "${CMAKE_INSTALL_PREFIX}/${KIVO_BINDIR}/kivo")
# A plain path stands as it is (some launchers, xdg-open's own among them,
# take the first word of Exec as the program). One with a character the
# desktop entry reserves is quoted: inside double quotes " ` $ and \ take a
# backslash, and every backslash is doubled again as a string value.
if(program MATCHES "[] \t\n\"'\\><~|&;$*?#()`%[]")
  string(REPLACE "\\" "\\\\" quoted "${program}")
  string(REPLACE "\"" "\\\"" quoted "${quoted}")
  string(REPLACE "`" "\\`" quoted "${quoted}")
  string(REPLACE "$" "\\$" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  set(KIVO_EXEC "\"${quoted}\"")
else()
  set(KIVO_EXEC "${program}")
endif()
set(applications "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KIVO_DATADIR}/applications")
configure_file("${KIVO_DESKTOP_TEMPLATE}" "${applications}/kivo.desktop" @ONLY)
message(STATUS "Installing: ${applications}/kivo.desktop")
# The handler is known to xdg-open and the desktops only through the
# folder's cache; a staged install (DESTDIR) leaves that to the package.
find_program(KIVO_UPDATE_DESKTOP_DATABASE update-desktop-database)
if(KIVO_UPDATE_DESKTOP_DATABASE AND "$ENV{DESTDIR}" STREQUAL "")
  execute_process(COMMAND "${KIVO_UPDATE_DESKTOP_DATABASE}" "${applications}" RESULT_VARIABLE updated)
  if(NOT updated EQUAL 0)
    message(WARNING "update-desktop-database ${applications} failed; kivo:// links may not open Kivo until it runs")
  endif()
elseif("$ENV{DESTDIR}" STREQUAL "")
  message(WARNING "update-desktop-database is not installed; run it on ${applications} for kivo:// links to open Kivo")
endif()
