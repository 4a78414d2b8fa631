# The animated GIF control decodes GIF with its own code; giflib and gifsicle
# serve only the tests and benchmarks, as independent encoders and decoders
# to compare against. The product never links giflib for this.
if(MJ_FUZZ)
  return()
endif()

find_package(GIF REQUIRED)
find_program(MJ_GIFSICLE gifsicle)

# The test and benchmark programs are defined later, in their own folders.
function(mj_anigif_link_checkers)
  foreach(target anigif_tests anigif_bench)
    if(TARGET ${target})
      target_link_libraries(${target} PRIVATE GIF::GIF)
      if(MJ_GIFSICLE)
        target_compile_definitions(${target} PRIVATE MJ_GIFSICLE="${MJ_GIFSICLE}")
      endif()
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL mj_anigif_link_checkers)
