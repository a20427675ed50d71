# Manual pages made at build time from each program's --help and --version, when help2man is there.
find_program(HELP2MAN help2man)

function(picadex_man_page target description)
  if(NOT HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_CURRENT_BINARY_DIR}/${target}.1)
  add_custom_command(OUTPUT ${page}
    # Run by bare name so the page shows "picadex", not the build folder's path.
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0
      "PATH=$<TARGET_FILE_DIR:${target}>:$ENV{PATH}"
      ${HELP2MAN} --no-info --section=1 --name=${description}
      --output=${page} ${target}
    DEPENDS ${target}
    COMMENT "Writing the manual page of ${target}"
    VERBATIM)
  add_custom_target(${target}-man ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
