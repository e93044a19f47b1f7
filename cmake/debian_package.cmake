# Run by CPack on the staged files, before it makes the Debian package: what
# Debian's policy asks of a package beyond what `cmake --install` puts in
# place. Programs lose their symbols and the compiler's notes, the manual
# page is compressed, and the copyright file and the changelog join the
# package's documentation. Everything compressed uses gzip -9n, without a
# name or a time stamp, so the same sources give the same package.

set(usr "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${usr}/share/doc/${CPACK_PACKAGE_NAME}")

function(run)
  execute_process(COMMAND ${ARGV} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(GLOB programs "${usr}/bin/*")
foreach(program ${programs})
  run(strip --remove-section=.comment --remove-section=.note "${program}")
endforeach()

file(GLOB manual_pages "${usr}/share/man/man*/*")
foreach(page ${manual_pages})
  run(gzip -9n "${page}")
endforeach()

# The changelog's date is the release date in the form Debian's changelog
# asks for; the package's version has no Debian revision, so the package is
# native and its changelog is called changelog.gz.
execute_process(COMMAND date -u -R -d "${CPACK_LUMO_RELEASE_DATE} 00:00"
  OUTPUT_VARIABLE lumo_release_date_rfc2822 OUTPUT_STRIP_TRAILING_WHITESPACE
  COMMAND_ERROR_IS_FATAL ANY)
configure_file("${CPACK_LUMO_DEBIAN_DIR}/changelog.in" "${doc}/changelog" @ONLY)
run(gzip -9n "${doc}/changelog")
configure_file("${CPACK_LUMO_DEBIAN_DIR}/copyright.in" "${doc}/copyright" @ONLY)
