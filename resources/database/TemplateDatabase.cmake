# The template database ("DataBase" resource): built from the scripts here by
# the sqlcipher shell, keyed with the built-in database password.
set(template_scripts
  ${CMAKE_CURRENT_LIST_DIR}/schema.sql
  ${CMAKE_CURRENT_LIST_DIR}/data.sql
  ${CMAKE_CURRENT_LIST_DIR}/cheques.sql
  ${CMAKE_CURRENT_LIST_DIR}/slips.sql)
# Slip templates: each fills the File of the PrintFiles row named like it.
file(GLOB template_slips CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/slips/*.fr3)
set(template_db ${CMAKE_CURRENT_BINARY_DIR}/database/DataBase.db)

add_executable(MakeTemplateDatabase ${CMAKE_CURRENT_LIST_DIR}/MakeTemplateDatabase.cpp)
target_link_libraries(MakeTemplateDatabase PRIVATE tarkeen_utility Qt6::Gui)
set_target_properties(MakeTemplateDatabase PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/database)

add_custom_command(
  OUTPUT ${template_db} ${CMAKE_CURRENT_BINARY_DIR}/database/ChequeBackground.jpg
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:MakeTemplateDatabase> ${template_db}
          ${CMAKE_CURRENT_BINARY_DIR}/database/ChequeBackground.jpg ${template_scripts} ${template_slips}
  DEPENDS MakeTemplateDatabase ${template_scripts} ${template_slips}
  COMMENT "Building the template database"
  VERBATIM)

file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/database.qrc.in
  "<RCC>\n  <qresource prefix=\"/\">\n    <file alias=\"DataBase\">database/DataBase.db</file>\n  </qresource>\n</RCC>\n")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/database.qrc.in ${CMAKE_CURRENT_BINARY_DIR}/database.qrc COPYONLY)
set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/database.qrc PROPERTIES SKIP_AUTORCC ON)
qt6_add_resources(template_db_sources ${CMAKE_CURRENT_BINARY_DIR}/database.qrc OPTIONS -no-compress)
set_source_files_properties(${template_db_sources} PROPERTIES OBJECT_DEPENDS ${template_db})
target_sources(tarkeen_resources PRIVATE ${template_db_sources})
