# Writes the seeds of the data_files target from the data folder as it is now,
# so that they never go stale: the role digit (0 elements, 1 states, 2 tuning,
# 3 the first state's map, here every shipped map; 8 the looks) followed by the
# file.
#   cmake -DDATA=dir -DOUT=dir -P data_seeds.cmake

foreach(var DATA OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "data_seeds.cmake needs -D${var}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY ${OUT})
set(roles 0 elements.json 1 states.json 2 tuning.json 8 looks.json)
file(GLOB maps RELATIVE ${DATA} ${DATA}/maps/*.json)
list(FILTER maps EXCLUDE REGEX "\\.desc\\.json$")
foreach(map ${maps})
  list(APPEND roles 3 ${map})
endforeach()
list(LENGTH roles count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET roles ${i} role)
  list(GET roles ${j} file)
  file(READ ${DATA}/${file} text)
  string(MAKE_C_IDENTIFIER ${file} name)
  file(WRITE ${OUT}/shipped_${name} "${role}${text}")
endforeach()
