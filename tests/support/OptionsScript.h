// The options writer of the game's Lua data, as tests need it: printIni writes one
// SetPrivateProfileString line per option through Vantorix_WriteINILine (the form the
// options file "Korvan.lua" is read back in).
#pragma once

inline const char* const PRINT_INI = R"(
function printIni(file)
  for section, keys in pairs(options) do
    for key, value in pairs(keys) do
      Vantorix_WriteINILine(file, string.format("SetPrivateProfileString(%q, %q, %q)\n", section, key, value))
    end
  end
end)";
