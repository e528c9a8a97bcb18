# The program's layers: one static library per layer, its sources globbed from its folders (a new file in
# a folder needs no edit here), linked only to the layers below it. Dependencies point one way:
#
#   utils, config  <-  models  <-  db  <-  queries  <-  services  <-  controllers  <-  app
#   runtime  <-  services (the HTTP side's state and its queues)
#   shell_api (the shell's interfaces and what every shell shares)  <-  services, controllers, shell
#   models, updater  <-  shell (GTK, WebKit)  <-  app
#
# A call against that direction fails to link: each layer is also linked whole into a small program of
# its own with nothing but the layers it may call (layer_check/<layer>), built with everything else.

# Settings every layer and every program built on them shares: one include root, one set of definitions.
add_library(brevane_build_settings INTERFACE)
target_include_directories(brevane_build_settings INTERFACE "${CMAKE_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}"
                                                            "${CMAKE_BINARY_DIR}/generated")
target_compile_definitions(brevane_build_settings INTERFACE BOOST_ASIO_NO_DEPRECATED
                                                            $<$<BOOL:${BREVANE_TEST_BUILD}>:BREVANE_TEST_BUILD=1>)

# brevane_layer(<name> [FOLDERS <folder>...] [FILES <file>...] [EXTRA <source>...] [LAYERS <layer>...]
#               [LIBRARIES <library>...])
# The target brevane_<name>: every .cpp under the FOLDERS (recursively) and the FILES, both relative to the
# project root, plus EXTRA sources (generated ones); PUBLIC links to the LAYERS (by name) and LIBRARIES.
# A file that an earlier layer names among its FILES stays there. Without sources it is an interface of
# headers only, with no link check.
function(brevane_layer name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FOLDERS;FILES;EXTRA;LAYERS;LIBRARIES")
  set(sources)
  get_property(claimed GLOBAL PROPERTY BREVANE_LAYER_SOURCES)
  foreach(folder IN LISTS arg_FOLDERS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
    if(claimed)
      list(REMOVE_ITEM found ${claimed})
    endif()
    list(APPEND sources ${found})
  endforeach()
  foreach(file IN LISTS arg_FILES)
    list(APPEND sources "${CMAKE_SOURCE_DIR}/${file}")
  endforeach()
  set_property(GLOBAL APPEND PROPERTY BREVANE_LAYER_SOURCES ${sources})
  list(TRANSFORM arg_LAYERS PREPEND brevane_)
  if(NOT sources AND NOT arg_EXTRA)
    add_library(brevane_${name} INTERFACE)
    target_link_libraries(brevane_${name} INTERFACE brevane_build_settings ${arg_LAYERS} ${arg_LIBRARIES})
    return()
  endif()
  add_library(brevane_${name} STATIC ${sources} ${arg_EXTRA})
  target_compile_options(brevane_${name} PRIVATE ${BREVANE_WARNINGS})
  target_link_libraries(brevane_${name} PUBLIC brevane_build_settings ${arg_LAYERS} ${arg_LIBRARIES})

  add_executable(brevane_layer_check_${name} "${CMAKE_SOURCE_DIR}/cmake/layer_check.cpp")
  target_link_libraries(brevane_layer_check_${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,brevane_${name}>")
  set_target_properties(brevane_layer_check_${name} PROPERTIES OUTPUT_NAME ${name}
                                                               RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/layer_check")
endfunction()

# Every source file of src/ and config/ (but main.cpp) in exactly one layer.
function(brevane_check_layer_coverage)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/src/*.cpp" "${CMAKE_SOURCE_DIR}/config/*.cpp")
  list(REMOVE_ITEM all "${CMAKE_SOURCE_DIR}/src/main.cpp")
  get_property(assigned GLOBAL PROPERTY BREVANE_LAYER_SOURCES)
  set(unique ${assigned})
  list(REMOVE_DUPLICATES unique)
  if(NOT assigned STREQUAL unique)
    message(FATAL_ERROR "A source file is in two layers (cmake/layers.cmake): ${assigned}")
  endif()
  if(assigned)
    list(REMOVE_ITEM all ${assigned})
  endif()
  if(all)
    message(FATAL_ERROR "In no layer (give its folder a layer in cmake/layers.cmake): ${all}")
  endif()
endfunction()

# The layers, bottom first. src/batcher/ delivers stored records to the pages through the app handle, as
# the controllers do; src/lib/ (set-up, threads, command list, menu routing), src/menu/ and src/lib.cpp
# put everything together: the app layer.
brevane_layer(utils FOLDERS src/utils
              LIBRARIES fmt::fmt nlohmann_json::nlohmann_json Boost::headers ICU::uc ICU::i18n ZLIB::ZLIB
                        Threads::Threads)
brevane_layer(config FOLDERS config LAYERS utils)
brevane_layer(runtime FOLDERS src/runtime LAYERS utils LIBRARIES Boost::headers Threads::Threads)
# The shell's interfaces (app_handle, desktop, menu, window_action headers) and DesktopBase, which the GTK
# shell and the headless double share; the rest of src/shell/ is the GTK shell.
brevane_layer(shell_api FILES src/shell/desktop_base.cpp LAYERS utils)
brevane_layer(models FOLDERS src/models LAYERS utils config)
brevane_layer(db FOLDERS src/db LAYERS models LIBRARIES brevane_sqlite)
brevane_layer(queries FOLDERS src/queries LAYERS db)
brevane_layer(services FOLDERS src/services LAYERS queries runtime shell_api)
brevane_layer(controllers FOLDERS src/controllers src/batcher LAYERS services shell_api)
brevane_layer(updater FOLDERS src/updater LAYERS config runtime LIBRARIES CURL::libcurl OpenSSL::Crypto)
brevane_layer(shell FOLDERS src/shell EXTRA "${BREVANE_ASSET_SOURCE}" LAYERS shell_api models updater
              LIBRARIES PkgConfig::GTK PkgConfig::WEBKIT PkgConfig::APPINDICATOR PkgConfig::BROTLI)
brevane_layer(app FOLDERS src/lib src/menu FILES src/lib.cpp LAYERS controllers shell)
brevane_without_null_dereference_warning(src/controllers/http/listener.cpp src/controllers/http/reply.cpp
                                         src/controllers/http/server.cpp src/controllers/http/session.cpp
                                         src/batcher/batcher.cpp)
brevane_check_layer_coverage()
