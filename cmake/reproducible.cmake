# The folders of the build are left out of what the compiler records (the
# debug information and with it the build ID that stays in a stripped
# program), so that the same commit built in another folder gives the same
# programs. A packager's own map wins: dpkg-buildflags gives one.
if(NOT CMAKE_CXX_FLAGS MATCHES "prefix-map")
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
endif()
