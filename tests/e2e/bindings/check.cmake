# Included by RunCase.cmake after the bindings case has run: the menus' engine calls were checked
# against the bound classes when the sample's menu text loaded, and none was unbound.
if(NOT output MATCHES "Menu engine calls checked: [1-9][0-9]* names, 0 unbound")
  string(APPEND failures "the game did not log the menus' engine calls checked with none unbound\n")
endif()
string(FIND "${output}" "Menu calls an unbound engine function" at)
if(NOT at EQUAL -1)
  string(APPEND failures "the sample's menus call an engine name no class binds\n")
endif()
