# The program directory holds the user's diary next to the shipped data, so installing
# never overwrites a file that is already there (see docs/decisions.md).
include(GNUInstallDirs)
set(VITANOR_PROGRAM_DIR "${CMAKE_INSTALL_DATADIR}/vitanor" CACHE STRING
    "Program directory, relative to the install prefix")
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
