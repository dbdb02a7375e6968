# Included by RunCase.cmake after the menus case has run: the sample's menu text read without
# a complaint, and the two options the case changed through Lua saved in the options file.
e2e_log_free_of("${output}" " while reading the sample's menus" "Invalid token in menu"
  "Menu attribute does not compile" "Error loading menu" "with inline lua" "Menu nested too deeply" "Too many menus"
  "ATTEMPT TO PUSH")
if(EXISTS ${options_file})
  file(READ ${options_file} saved)
  if(NOT saved MATCHES "SetPrivateProfileString\\(\"Program Options\", \"Tooltips\", \"50\"\\)")
    string(APPEND failures "the tooltip delay set through Vantorix_ChangeOption is not in the options file\n")
  endif()
  if(NOT saved MATCHES "SetPrivateProfileString\\(\"Game Options\", \"Menus Case\", \"written by Lua\"\\)")
    string(APPEND failures "the option set through Vantorix_SetINIValue is not in the options file\n")
  endif()
endif()
