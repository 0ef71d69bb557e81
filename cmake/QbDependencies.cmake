# Every dependency is a Debian package. A missing one stops the configure step
# with the name of the package to install (scripts/play and scripts/test install them).

function(qb_missing_package what package)
  message(FATAL_ERROR
    "${what} was not found. Install the Debian package '${package}' "
    "(apt-get install ${package}), or run scripts/test or scripts/play, which install it.")
endfunction()

# qb_find_config(<package name for find_package> <debian package> [components...])
macro(qb_find_config name package)
  find_package(${name} QUIET ${ARGN})
  if(NOT ${name}_FOUND)
    qb_missing_package(${name} ${package})
  endif()
endmacro()

qb_find_config(glm libglm-dev)
qb_find_config(nlohmann_json nlohmann-json3-dev)

# tweeny ships headers only, with no CMake package: find the header it is used for.
find_path(QB_TWEENY_INCLUDE tweeny/easing.h)
if(NOT QB_TWEENY_INCLUDE)
  qb_missing_package(tweeny libtweeny-dev)
endif()
add_library(tweeny INTERFACE IMPORTED)
target_include_directories(tweeny SYSTEM INTERFACE ${QB_TWEENY_INCLUDE})

# Bullet's own CMake file predates targets; its pkg-config file names the float
# build, which is the one we want (not the -float64 variant beside it).
find_package(PkgConfig QUIET)
if(NOT PKG_CONFIG_FOUND)
  qb_missing_package(pkg-config pkg-config)
endif()
pkg_check_modules(BULLET QUIET IMPORTED_TARGET bullet)
if(NOT BULLET_FOUND)
  qb_missing_package(Bullet libbullet-dev)
endif()

qb_find_config(box2d libbox2d-dev)

# The window and the renderer. Only the render library links these. The GL
# context needs Mesa's drivers at run time (libegl1, libegl-mesa0 and
# libgl1-mesa-dri for SDL's offscreen driver), which no configure step can see.
function(qb_pkg_module prefix module package)
  pkg_check_modules(${prefix} QUIET IMPORTED_TARGET GLOBAL ${module})
  if(NOT ${prefix}_FOUND)
    qb_missing_package(${module} ${package})
  endif()
endfunction()
qb_pkg_module(SDL2 sdl2 libsdl2-dev)
qb_pkg_module(EPOXY epoxy libepoxy-dev)
qb_pkg_module(STB stb libstb-dev)
qb_pkg_module(FONTCONFIG fontconfig libfontconfig-dev)
if(NOT EXISTS /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  qb_missing_package("The DejaVu Sans font" fonts-dejavu-core)
endif()

if(QB_TESTS)
  qb_find_config(GTest libgtest-dev)
  if(NOT TARGET GTest::gmock)
    qb_missing_package(GoogleMock libgmock-dev)
  endif()
  include(GoogleTest)
endif()
if(QB_BENCH)
  qb_find_config(benchmark libbenchmark-dev)
endif()
