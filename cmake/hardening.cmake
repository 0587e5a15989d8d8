# The hardening that Debian gives its packages (dpkg-buildflags: fortified
# libc calls, the stack protector, position-independent programs, relro and
# bind-now), in every build: a user's, CPack's and the tests'. Each part
# steps aside where the packager's flags or the compiler's defaults already
# decide it, so that a distribution's own choice, a stronger fortify level
# say, is never overridden or redefined.
#
# The sanitizer and fuzz builds go without it: a fortified copy checks the
# bounds itself and would report an overrun that AddressSanitizer should
# catch and explain. MORVA_HARDENED tells the tests which kind of build
# they check.
set(MORVA_HARDENED OFF)
if(MORVA_SANITIZE OR MORVA_TSAN OR MORVA_FUZZ)
  return()
endif()
set(MORVA_HARDENED ON)

include(CheckCXXSourceCompiles)
include(CheckPIESupported)

check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# glibc fortifies only optimised code, and warns about a request without
# the optimiser, so only the optimised builds ask for it.
set(CMAKE_REQUIRED_FLAGS -O2)
check_cxx_source_compiles("
#ifndef _FORTIFY_SOURCE
#error not fortified
#endif
int main() { return 0; }" MORVA_FORTIFIED_ALREADY)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT MORVA_FORTIFIED_ALREADY)
  add_compile_definitions(
    $<$<OR:$<CONFIG:Release>,$<CONFIG:RelWithDebInfo>,$<CONFIG:MinSizeRel>>:_FORTIFY_SOURCE=2>)
endif()

if(NOT CMAKE_CXX_FLAGS MATCHES "stack-protector")
  add_compile_options(-fstack-protector-strong)
endif()

if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "relro")
  add_link_options(LINKER:-z,relro)
endif()
if(NOT CMAKE_EXE_LINKER_FLAGS MATCHES "-z,(now|lazy)")
  add_link_options(LINKER:-z,now)
endif()
