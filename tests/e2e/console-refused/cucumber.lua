-- The cheat console with the game options as they come ("Cheats" and "Debug Mode" off): on the
-- clock's field AREA40 Ctrl+Space pauses the world and opens no console, and a console line run
-- all the same is refused by the console's permission check with one line in the message log.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../console/keys.lua')
local check = e2e.check

local REFUSAL = 'Cheats are off: the console needs "Cheats" or "Debug Mode"'

local stages = consoleKeyStages()
for _, stage in ipairs({
	{ wait = 2, run = function()
		check(not Vantorix_IsMenuOnStack('cheatConsole'), 'the console opened with the options off')
		check(Vantorix_WorldPaused() == true, 'Ctrl+Space did not pause the world')
		luaEdit = 'C:SetGlobal("x","global",5) C:GetGlobal("x","global")'
		Vantorix_LuaConsoleInput()
	end },
	{ wait = 2, run = function()
		check(consoleLogCount(REFUSAL) == 2, string.format('the refusal is logged %d times, not once a command', consoleLogCount(REFUSAL)))
		check((Vantorix_GlobalVariable('X') or 0) == 0, 'the refused command set the variable')
		check(consoleLogCount('Global: X') == 0, 'the refused command answered')
		return 'Ctrl+Space paused the world and both console commands were refused'
	end },
}) do
	stages[#stages + 1] = stage
end
e2e.run(e2e.stages(1, stages))
