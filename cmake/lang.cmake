# The language file pelmora.res is built from data/pelmora.txt and the subsystems' texts in
# data/texts/*.tsv by the program's own builder (tools/res_gen). The .tsv files are delivered too,
# so that a rebuild with "$$$res_gen$$$" merges them as well.
add_executable(res_gen ${CMAKE_SOURCE_DIR}/tools/res_gen/res_gen.cpp)
target_link_libraries(res_gen PRIVATE pelmora_core)

file(GLOB LANG_TSV CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/texts/*.tsv)
set(LANG_TSV_OUT)
foreach(f ${LANG_TSV})
  get_filename_component(n ${f} NAME)
  add_custom_command(OUTPUT ${PELMORA_DATA_OUT}/texts/${n}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PELMORA_DATA_OUT}/texts
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${PELMORA_DATA_OUT}/texts/${n}
    DEPENDS ${f})
  list(APPEND LANG_TSV_OUT ${PELMORA_DATA_OUT}/texts/${n})
endforeach()

add_custom_command(OUTPUT ${PELMORA_DATA_OUT}/pelmora.res
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PELMORA_DATA_OUT}
  COMMAND res_gen ${CMAKE_SOURCE_DIR}/data/pelmora.txt ${CMAKE_SOURCE_DIR}/data/texts
          ${PELMORA_DATA_OUT}/pelmora.res
  DEPENDS res_gen ${CMAKE_SOURCE_DIR}/data/pelmora.txt ${LANG_TSV}
  COMMENT "Building the language file pelmora.res")
add_custom_target(pelmora_lang ALL DEPENDS ${PELMORA_DATA_OUT}/pelmora.res ${LANG_TSV_OUT})
add_dependencies(pelmora_data pelmora_lang)
