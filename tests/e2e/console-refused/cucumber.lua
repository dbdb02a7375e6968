-- The cheat console with the game options as they come ("Cheats" and "Debug Mode" off): on the
-- clock's field AREA40 Ctrl+Space pauses the world and opens no console, and a console line run
-- all the same is refused by the console's permission check with one line in the message log.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local REFUSAL = 'Cheats are off: the console needs "Cheats" or "Debug Mode"'

local function logCount(text)
	local count = 0
	for _, line in ipairs(Vantorix_MessageLog() or {}) do
		if line:find(text, 1, true) then count = count + 1 end
	end
	return count
end

e2e.run(e2e.stages(1, {
	{ wait = 0, run = function()
		if Vantorix_IsMenuOnStack('START') then Vantorix_PopMenu('START') end
		check(Vantorix_LoadArea('AREA40') == true, 'the field did not load')
	end },
	{ wait = 30, run = function()
		if Vantorix_IsMenuOnStack('START') then Vantorix_PopMenu('START') end
		check(rawequal(e:GetActiveEngine(), worldScreen), 'the world screen is not shown')
		check(Vantorix_WorldPaused() == false, 'the world is paused before the keys')
		check(Vantorix_PostKeyEvent('press', 'Left Ctrl'), 'Ctrl was not queued')
	end },
	{ wait = 2, run = function() e2e.key('Space') end },
	{ wait = 2, run = function()
		check(Vantorix_PostKeyEvent('release', 'Left Ctrl'), 'the Ctrl release was not queued')
	end },
	{ wait = 2, run = function()
		check(not Vantorix_IsMenuOnStack('cheatConsole'), 'the console opened with the options off')
		check(Vantorix_WorldPaused() == true, 'Ctrl+Space did not pause the world')
		luaEdit = 'C:SetGlobal("x","global",5) C:GetGlobal("x","global")'
		Vantorix_LuaConsoleInput()
	end },
	{ wait = 2, run = function()
		check(logCount(REFUSAL) == 2, string.format('the refusal is logged %d times, not once a command', logCount(REFUSAL)))
		check((Vantorix_GlobalVariable('X') or 0) == 0, 'the refused command set the variable')
		check(logCount('Global: X') == 0, 'the refused command answered')
		return 'Ctrl+Space paused the world and both console commands were refused'
	end },
}))
