# The asset table: the page's files become a generated C++ source compiled into the library.
# The page is web/dist: built during the build when the web build is on (cmake/web.cmake; the step then
# waits for it), or taken as it is when it holds an index.html. Without either, the small test page
# under tests/fixtures/page stands in. Folders are globbed with CONFIGURE_DEPENDS, so a web/dist that
# appears or changes later is picked up by the next build without a manual reconfigure.
file(GLOB_RECURSE _web_dist_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/dist/*")
file(GLOB_RECURSE BREVANE_FIXTURE_PAGE_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fixtures/page/*")
set(BREVANE_FIXTURE_PAGE_DIR "${CMAKE_SOURCE_DIR}/tests/fixtures/page")
if(BREVANE_WEB_STAMP)
  set(BREVANE_ASSET_DIR "${CMAKE_SOURCE_DIR}/web/dist")
  set(_asset_files "${BREVANE_WEB_STAMP}" ${_web_dist_files})
elseif(EXISTS "${CMAKE_SOURCE_DIR}/web/dist/index.html")
  set(BREVANE_ASSET_DIR "${CMAKE_SOURCE_DIR}/web/dist")
  set(_asset_files ${_web_dist_files})
else()
  set(BREVANE_ASSET_DIR "${BREVANE_FIXTURE_PAGE_DIR}")
  set(_asset_files ${BREVANE_FIXTURE_PAGE_FILES})
endif()
message(STATUS "Asset table from ${BREVANE_ASSET_DIR}")

add_executable(brevane_embed_assets "${CMAKE_SOURCE_DIR}/tools/embed_assets.cpp")
target_compile_options(brevane_embed_assets PRIVATE ${BREVANE_WARNINGS})
target_link_libraries(brevane_embed_assets PRIVATE PkgConfig::BROTLI OpenSSL::Crypto)

set(BREVANE_ASSET_SOURCE "${CMAKE_BINARY_DIR}/generated/embedded_assets.cpp")
add_custom_command(
  OUTPUT "${BREVANE_ASSET_SOURCE}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/generated"
  COMMAND brevane_embed_assets "${BREVANE_ASSET_DIR}" "${BREVANE_ASSET_SOURCE}"
  DEPENDS brevane_embed_assets ${_asset_files}
  COMMENT "Embedding the page from ${BREVANE_ASSET_DIR}"
  VERBATIM)
