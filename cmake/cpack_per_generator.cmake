# The archive takes only the program's folder, at its top; the .deb takes the whole installation.
if(CPACK_GENERATOR STREQUAL "TGZ")
    list(GET CPACK_INSTALL_CMAKE_PROJECTS 0 build)
    set(CPACK_INSTALL_CMAKE_PROJECTS "${build};deskclock;portable;/")
endif()
