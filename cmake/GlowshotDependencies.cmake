# Third-party libraries, all from Debian packages (see scripts/bootstrap).
find_package(Threads REQUIRED)
find_package(SDL2 REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(Bullet REQUIRED MODULE)
if(GLOWSHOT_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GLOWSHOT_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIBRARY Recast REQUIRED)
find_library(DETOUR_LIBRARY Detour REQUIRED)
find_library(GLESV2_LIBRARY GLESv2 REQUIRED)
find_library(EGL_LIBRARY EGL REQUIRED)

add_library(glowshot_stb INTERFACE)
target_include_directories(glowshot_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

add_library(glowshot_recast INTERFACE)
target_include_directories(glowshot_recast SYSTEM INTERFACE ${RECAST_INCLUDE_DIR})
target_link_libraries(glowshot_recast INTERFACE ${DETOUR_LIBRARY} ${RECAST_LIBRARY})

add_library(glowshot_bullet INTERFACE)
target_include_directories(glowshot_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(glowshot_bullet INTERFACE ${BULLET_LIBRARIES})

add_library(glowshot_gles INTERFACE)
target_link_libraries(glowshot_gles INTERFACE ${GLESV2_LIBRARY} ${EGL_LIBRARY})

