# The Duktape engine, compiled in: Debian's source package of 2.7.0, fetched
# and configured by scripts/fetch-duktape into QUILLSET_DUKTAPE_DIR (kept
# between builds and shared by every build folder of the checkout), with
# the interrupt counter and the execution-timeout check that lets a running
# script be stopped. Debian's shared libduktape has neither.
set(QUILLSET_DUKTAPE_DIR "${CMAKE_SOURCE_DIR}/build/duktape" CACHE PATH "Where the configured Duktape sources are kept")
execute_process(COMMAND "${CMAKE_SOURCE_DIR}/scripts/fetch-duktape" "${QUILLSET_DUKTAPE_DIR}"
                RESULT_VARIABLE duktape_fetch_result)
if(NOT duktape_fetch_result EQUAL 0)
  message(FATAL_ERROR "The Duktape sources could not be prepared (scripts/fetch-duktape ${QUILLSET_DUKTAPE_DIR})")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${CMAKE_SOURCE_DIR}/scripts/fetch-duktape" "${CMAKE_SOURCE_DIR}/cmake/duktape-regexp-timeout.patch")

set(duktape_dir "${QUILLSET_DUKTAPE_DIR}/configured")
add_library(quillset_duktape STATIC "${duktape_dir}/duktape.c")
set_target_properties(quillset_duktape PROPERTIES C_STANDARD 99 POSITION_INDEPENDENT_CODE ON)
target_include_directories(quillset_duktape SYSTEM PUBLIC "${duktape_dir}")
target_link_libraries(quillset_duktape PUBLIC m)
