# Runs while installing: writes the desktop entry and the man page for the
# prefix installed to, then installs them. Installs into different prefixes
# may run at once, so each prefix gets a directory of its own for the texts.

set(LUMO_BINARY "${CMAKE_INSTALL_PREFIX}/${lumo_bin_dir}/lumo")
set(LUMO_DATA_DIR "${CMAKE_INSTALL_PREFIX}/${lumo_data_dir}")
string(MD5 prefix_key "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(texts "${lumo_texts_build}/${prefix_key}")

configure_file("${lumo_texts_source}/lumo.desktop.in" "${texts}/lumo.desktop" @ONLY)
configure_file("${lumo_texts_source}/lumo.1.in" "${texts}/lumo.1" @ONLY)
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${lumo_applications_dir}" TYPE FILE
     FILES "${texts}/lumo.desktop")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${lumo_man_dir}" TYPE FILE
     FILES "${texts}/lumo.1")
