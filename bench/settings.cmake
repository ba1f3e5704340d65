# The form-state store where its cost grows with the hive: bench_settings.py runs two builds of it.
if(TARGET settings AND TARGET framework_db)
  add_executable(bench_settings ${CMAKE_CURRENT_LIST_DIR}/bench_settings.cpp)
  target_link_libraries(bench_settings PRIVATE settings SQLite::SQLite3)
endif()
