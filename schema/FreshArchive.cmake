# cmake -DTOOL=<creaarchivio> -DFOLDER=<folder> -P FreshArchive.cmake
# Runs the archive creator when the folder has no archive; an existing archive
# is left as it is.
if(NOT EXISTS "${FOLDER}/archivio.mdb")
  execute_process(COMMAND "${TOOL}" "${FOLDER}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "creaarchivio failed (${rc}) in ${FOLDER}")
  endif()
endif()
