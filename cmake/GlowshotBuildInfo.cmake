# Writes the build's version and commit into a header (run at every build by app/CMakeLists.txt:
# cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -DBUILD_TYPE=... -P GlowshotBuildInfo.cmake).
# The file is rewritten only when its text changes, so an unchanged commit rebuilds nothing.
# Without git (a source archive) the commit is GLOWSHOT_COMMIT from the environment, or "unknown".
set(commit "unknown")
set(commit_date "")
if(DEFINED ENV{GLOWSHOT_COMMIT} AND NOT "$ENV{GLOWSHOT_COMMIT}" STREQUAL "")
  set(commit "$ENV{GLOWSHOT_COMMIT}")
else()
  find_program(GIT_PROGRAM git)
  if(GIT_PROGRAM)
    execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
      OUTPUT_VARIABLE head RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND NOT head STREQUAL "")
      set(commit "${head}")
      execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} log -1 --format=%cd --date=short
        OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${GIT_PROGRAM} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
        OUTPUT_VARIABLE changes OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT changes STREQUAL "")
        string(APPEND commit "+changes")
      endif()
    endif()
  endif()
endif()
set(text "// Generated at build time by cmake/GlowshotBuildInfo.cmake; do not edit.
#pragma once
#define GLOWSHOT_BUILD_VERSION \"${VERSION}\"
#define GLOWSHOT_BUILD_COMMIT \"${commit}\"
#define GLOWSHOT_BUILD_COMMIT_DATE \"${commit_date}\"
#define GLOWSHOT_BUILD_TYPE \"${BUILD_TYPE}\"
")
set(old "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()
