# The whole-program benchmark's own program: scroll steps of the main window's grid on a large
# drawing (bench_program.py times the program itself against ezdxf and cp).
if(TARGET pelko_app AND TARGET Qt6::Test)
  add_executable(bench_grid_scroll ${CMAKE_CURRENT_LIST_DIR}/bench_grid_scroll.cpp)
  target_link_libraries(bench_grid_scroll PRIVATE pelko_app Qt6::Test)
endif()
# One conversion run's phases (load, scan, shift, save, free) on all threads.
if(TARGET pelko_run)
  add_executable(bench_run_phases ${CMAKE_CURRENT_LIST_DIR}/bench_run_phases.cpp)
  target_link_libraries(bench_run_phases PRIVATE pelko_run)
endif()
