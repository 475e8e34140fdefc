# Precompiled headers, where they leave the output as it was: the JSON
# library, GoogleTest and the standard headers every module uses are parsed
# once instead of once per source. In the WebAssembly tree (engine.wasm
# comes out byte for byte the same) this takes a quarter off its build; in the
# sanitized tree (`make sanitize`, built by clang for every `make test`), a
# third. Only third-party and standard headers are precompiled, so no
# module's header becomes reachable from where it was not; the modules that
# do not see the JSON library are left as they are. Not in the native
# release tree: there GCC 12 reports false warnings of its own from inside
# the standard headers once they come precompiled.
if(NOT TARGET qv_socle OR NOT (EMSCRIPTEN OR (QV_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")))
  return()
endif()

set(QV_ENTETES_COMMUNES <nlohmann/json.hpp> <algorithm> <cmath> <map> <set> <string> <vector>)

# ON in `sortie` when `cible` links the JSON library, directly or through
# the modules it uses.
function(qv_voit_json cible sortie)
  set(a_voir ${cible})
  set(faits "")
  while(a_voir)
    list(POP_FRONT a_voir t)
    if(t IN_LIST faits OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND faits ${t})
    if(t STREQUAL "nlohmann_json::nlohmann_json")
      set(${sortie} ON PARENT_SCOPE)
      return()
    endif()
    get_target_property(type ${t} TYPE)
    set(liens "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(liens ${t} LINK_LIBRARIES)
    endif()
    get_target_property(liens_publics ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS liens liens_publics)
      if(l AND NOT l MATCHES "-NOTFOUND$|^\\$<")
        list(APPEND a_voir ${l})
      endif()
    endforeach()
  endwhile()
  set(${sortie} OFF PARENT_SCOPE)
endfunction()

target_precompile_headers(qv_socle PRIVATE ${QV_ENTETES_COMMUNES})
get_property(qv_modules GLOBAL PROPERTY QV_MODULES)
foreach(m IN LISTS qv_modules)
  qv_voit_json(${m} json)
  if(json AND NOT m STREQUAL "qv_socle")
    target_precompile_headers(${m} REUSE_FROM qv_socle)
  endif()
endforeach()
if(TARGET engine_tests)
  target_precompile_headers(engine_tests PRIVATE <gtest/gtest.h> ${QV_ENTETES_COMMUNES})
endif()
