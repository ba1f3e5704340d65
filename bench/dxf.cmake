# The drawing generator and the pair-list benchmark (plain timed programs, never tests).
add_executable(gen_drawing ${CMAKE_CURRENT_LIST_DIR}/gen_drawing.cpp)
add_executable(bench_pairlist ${CMAKE_CURRENT_LIST_DIR}/bench_pairlist.cpp)
target_link_libraries(bench_pairlist PRIVATE dxf)
add_executable(bench_phases ${CMAKE_CURRENT_LIST_DIR}/bench_phases.cpp)
target_link_libraries(bench_phases PRIVATE dxf)
add_executable(bench_load ${CMAKE_CURRENT_LIST_DIR}/bench_load.cpp)
target_link_libraries(bench_load PRIVATE dxf)

# An ASCII drawing as binary DXF, for the program's timings on binary drawings.
add_executable(dxf_to_binary ${CMAKE_CURRENT_LIST_DIR}/dxf_to_binary.cpp)
target_link_libraries(dxf_to_binary PRIVATE dxf)
target_include_directories(dxf_to_binary PRIVATE ${PROJECT_SOURCE_DIR})
