# The web interface: web/dist is rebuilt by npm whenever a file it is built from changes. The target
# brevane_web and the stamp file BREVANE_WEB_STAMP let the asset-table step depend on the current page.
option(BREVANE_WEB_BUILD "Build the web interface (web/dist) as part of the build" ON)
find_program(BREVANE_NPM npm)
set(BREVANE_WEB_STAMP "")
set(_web_dir "${CMAKE_SOURCE_DIR}/web")
if(NOT BREVANE_WEB_BUILD)
  message(STATUS "Web interface: not built (BREVANE_WEB_BUILD is OFF)")
elseif(NOT BREVANE_NPM)
  message(STATUS "Web interface: not built (npm not found)")
elseif(NOT EXISTS "${_web_dir}/node_modules")
  message(STATUS "Web interface: not built (web/node_modules missing: run scripts/setup)")
else()
  file(GLOB_RECURSE _web_inputs CONFIGURE_DEPENDS "${_web_dir}/src/*" "${_web_dir}/public/*")
  list(APPEND _web_inputs "${_web_dir}/index.html" "${_web_dir}/package.json" "${_web_dir}/package-lock.json"
       "${_web_dir}/tsconfig.json" "${_web_dir}/vite.config.ts"
       "${_web_dir}/appConfig.ts" "${CMAKE_SOURCE_DIR}/config/app_config.hpp")
  set(BREVANE_WEB_STAMP "${CMAKE_BINARY_DIR}/web-dist.stamp")
  add_custom_command(
    OUTPUT "${BREVANE_WEB_STAMP}"
    COMMAND "${BREVANE_NPM}" run --silent build
    COMMAND "${CMAKE_COMMAND}" -E touch "${BREVANE_WEB_STAMP}"
    WORKING_DIRECTORY "${_web_dir}"
    DEPENDS ${_web_inputs}
    COMMENT "Building the web interface into web/dist"
    VERBATIM)
  add_custom_target(brevane_web ALL DEPENDS "${BREVANE_WEB_STAMP}")
  message(STATUS "Web interface: built from web/ into web/dist")
endif()
