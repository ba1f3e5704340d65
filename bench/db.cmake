# The data grid's scrolling benchmark on a large SQLite table, on both builds (the Windows one
# runs under Wine on an Xvfb display: bench/db_grid_compare.sh).
if(TARGET framework_db)
  if(WIN32)
    add_executable(bench_db_grid ${CMAKE_CURRENT_LIST_DIR}/bench_db_grid.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/bench_db_grid_win.cpp)
  else()
    add_executable(bench_db_grid ${CMAKE_CURRENT_LIST_DIR}/bench_db_grid.cpp
                   ${CMAKE_CURRENT_LIST_DIR}/bench_db_grid_qt.cpp)
  endif()
  target_link_libraries(bench_db_grid PRIVATE framework_db SQLite::SQLite3)
endif()
