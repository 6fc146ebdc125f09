# brenlow_copy_dll_next_to(TARGET DLL): copies DLL (brenlow_native_tools.dll)
# into the build folder of the Windows program TARGET, where LoadLibraryW
# finds it, whenever the DLL changes. Shared by the standalone projects that
# build such programs (the Windows host test and the timing host).
function(brenlow_copy_dll_next_to target dll)
  set(copied ${CMAKE_CURRENT_BINARY_DIR}/brenlow_native_tools.dll)
  add_custom_command(OUTPUT ${copied}
    COMMAND ${CMAKE_COMMAND} -E copy ${dll} ${copied}
    DEPENDS ${dll}
    COMMENT "Copying brenlow_native_tools.dll next to ${target}"
    VERBATIM)
  add_custom_target(${target}_dll ALL DEPENDS ${copied})
endfunction()
