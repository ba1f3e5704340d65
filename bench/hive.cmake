# The hive on large files: bench_hive [runs] [folder]
add_executable(bench_hive ${CMAKE_CURRENT_LIST_DIR}/bench_hive.cpp)
target_link_libraries(bench_hive PRIVATE framework_registry)
