-- The cheat console (menu "cheatConsole"): the line in luaEdit runs as Lua in the game's own
-- state through Vantorix_LuaConsoleInput, which the console's commands (C:Name(...)) answer in the
-- message log; each line that ran is kept, the last CONSOLE_HISTORY of them shown above the line.
local CONSOLE_HISTORY = 8
consoleHistory = {}
uiStrings.CONSOLE_RUN = 'Run'

function consoleRun()
	local line = luaEdit
	Vantorix_LuaConsoleInput()
	-- A line that ran leaves the edit empty; one that failed stays for another try.
	if line ~= nil and line ~= '' and luaEdit == '' then
		table.insert(consoleHistory, line)
		if #consoleHistory > CONSOLE_HISTORY then table.remove(consoleHistory, 1) end
	end
end

function consoleHistoryText() return table.concat(consoleHistory, '\n') end
