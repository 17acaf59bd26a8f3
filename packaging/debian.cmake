# The Debian package: `cpack -G DEB` in the build folder packs what
# `cmake --install` lays out under /usr, with the documentation Debian asks for
# and the dependencies dpkg-shlibdeps finds in the binaries.
include(GNUInstallDirs)

find_program(GZIP_PROGRAM gzip REQUIRED)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kelvaro)

# Compressed as Debian wants its documentation: best, and without a name or a
# time stamp so that the same sources give the same file.
function(kelvaro_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${GZIP_PROGRAM} -9n -c ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${output}"
        VERBATIM)
endfunction()

set(packaging_out ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packaging_out})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${packaging_out}/changelog @ONLY)
set(compressed)
foreach(page kelvaro kvtool)
    kelvaro_gzip(${CMAKE_SOURCE_DIR}/docs/${page}.1 ${packaging_out}/${page}.1.gz)
    list(APPEND compressed ${packaging_out}/${page}.1.gz)
    install(FILES ${packaging_out}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
kelvaro_gzip(${packaging_out}/changelog ${packaging_out}/changelog.gz)
list(APPEND compressed ${packaging_out}/changelog.gz)
add_custom_target(kelvaro_compressed_docs ALL DEPENDS ${compressed})
install(FILES ${packaging_out}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
        DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Kelvaro developers <kelvaro@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop image browser and organiser")
# The summary is the synopsis line; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "In a narrow main window you walk folders; the picture picked in the file list
shows at once in a floating window sized to it. Pictures get descriptions and
keywords, which you can search. Folders and search hits play as timed
full-screen slide shows. Image packages (.kvf files) list pictures kept on a
web site; picking one fetches it over HTTP.
.
The kvtool command reads the program's files and carries descriptions and
keywords to and from XMP sidecars that photo managers read.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvaro.example.org/")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The default settings name the desktop's URL opener as the browser; Qt's extra
# image plugins read TIFF, WebP and TGA; Qt's Wayland plugin runs it natively where
# there is no X server. (libheif, libavif, libjxl and lcms2 are found by the
# shared-library dependencies.)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-image-formats-plugins, qt6-wayland")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
include(CPack)
