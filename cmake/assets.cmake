# The asset table: the page's files become a generated C++ source compiled into the library.
# The page is web/dist (the web build's output) when it holds an index.html, otherwise the small test page
# under tests/fixtures/page. Both folders are globbed with CONFIGURE_DEPENDS, so a web/dist that appears or
# changes later is picked up by the next build without a manual reconfigure.
file(GLOB_RECURSE _web_dist_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/dist/*")
file(GLOB_RECURSE _fixture_page_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/fixtures/page/*")
if(EXISTS "${CMAKE_SOURCE_DIR}/web/dist/index.html")
  set(BREVANE_ASSET_DIR "${CMAKE_SOURCE_DIR}/web/dist")
  set(_asset_files ${_web_dist_files})
else()
  set(BREVANE_ASSET_DIR "${CMAKE_SOURCE_DIR}/tests/fixtures/page")
  set(_asset_files ${_fixture_page_files})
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
