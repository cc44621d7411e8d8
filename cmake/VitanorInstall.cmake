# The program directory holds the user's diary next to the shipped data, so installing
# never overwrites a file that is already there (see docs/decisions.md).
install(CODE "
    set(quelle \"${VITANOR_STAGE_DIR}\")
    set(ziel \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VITANOR_PROGRAM_DIR}\")
    file(GLOB_RECURSE dateien RELATIVE \"\${quelle}\" \"\${quelle}/*\")
    foreach(d BLSII DATEN bmp wav hilfe)
        file(MAKE_DIRECTORY \"\${ziel}/\${d}\")
    endforeach()
    foreach(f \${dateien})
        if(NOT EXISTS \"\${ziel}/\${f}\")
            get_filename_component(dir \"\${ziel}/\${f}\" DIRECTORY)
            file(MAKE_DIRECTORY \"\${dir}\")
            file(COPY \"\${quelle}/\${f}\" DESTINATION \"\${dir}\")
            message(STATUS \"Installing: \${ziel}/\${f}\")
        endif()
    endforeach()
")

# Desktop menu entry and icon in the XDG places below the prefix; the entry starts the installed
# program by its full path, since the prefix's bin directory need not be on the desktop's PATH.
if(VITANOR_GUI)
    install(DIRECTORY ${VITANOR_SYMBOL_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(CODE "
        set(VITANOR_PROGRAMM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vitanor\")
        configure_file(\"${CMAKE_SOURCE_DIR}/data/desktop/vitanor.desktop.in\"
            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/vitanor.desktop\" @ONLY)
        message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/vitanor.desktop\")
    ")
endif()
