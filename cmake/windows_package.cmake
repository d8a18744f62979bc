# The Windows package: a zip of the .exe, the README and the manual page as
# plain text (`cpack` in the Windows build, or `make package`).
find_program(VANTREL_GROFF groff)
set(VANTREL_MANUAL_TEXT ${CMAKE_BINARY_DIR}/vantrel.txt)
if(VANTREL_GROFF)
  # -c: no escape sequences for bold and underline, plain text only.
  add_custom_command(OUTPUT ${VANTREL_MANUAL_TEXT}
                     COMMAND ${VANTREL_GROFF} -man -Tutf8 -P-cbou ${CMAKE_SOURCE_DIR}/docs/vantrel.1
                             > ${VANTREL_MANUAL_TEXT}
                     DEPENDS ${CMAKE_SOURCE_DIR}/docs/vantrel.1
                     COMMENT "The manual page as text")
  add_custom_target(manual_text ALL DEPENDS ${VANTREL_MANUAL_TEXT})
  install(FILES ${VANTREL_MANUAL_TEXT} DESTINATION .)
endif()
install(TARGETS vantrel RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME vantrel-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
# The .exe without its debugging sections.
set(CPACK_STRIP_FILES ON)
include(CPack)
