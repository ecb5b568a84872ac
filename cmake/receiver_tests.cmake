# The receiver, upload and simulator tests, the waypoint tests that download through every path,
# the live position's tests and the program driven in a window system with a receiver on its port
# run tools/gpsim: build it before them. The test targets are created after this file is
# included, so the dependency is added at the end of the directory.
function(pelmora_receiver_test_deps)
  foreach(t test_receiver test_upload test_gpsim test_waypoints test_live test_app)
    if(TARGET ${t} AND TARGET gpsim)
      add_dependencies(${t} gpsim)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL pelmora_receiver_test_deps)
