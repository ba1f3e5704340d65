# The data grid's scrolling benchmark on a large SQLite table.
if(TARGET framework_db AND TARGET Qt6::Test)
  add_executable(bench_db_grid ${CMAKE_CURRENT_LIST_DIR}/bench_db_grid.cpp)
  target_link_libraries(bench_db_grid PRIVATE framework_db SQLite::SQLite3 Qt6::Test)
endif()
