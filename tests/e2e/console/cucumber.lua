-- The cheat console with the game option "Cheats" on (setup.cmake): on the clock's field AREA40
-- Ctrl+Space opens the console (menu "cheatConsole") without pausing the world; a line typed into
-- its edit "luaEditArea" and run by its button asks the console for a variable that is not there,
-- and the message log answers; the line joins the console's history.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local LINE = 'C:GetGlobal("x","global")'
local ANSWER = 'Global: X GLOBALDoes not exist'

local function logHas(text)
	for _, line in ipairs(Vantorix_MessageLog() or {}) do
		if line:find(text, 1, true) then return true end
	end
	return false
end

e2e.run(e2e.stages(1, {
	{ wait = 0, run = function()
		if Vantorix_IsMenuOnStack('START') then Vantorix_PopMenu('START') end
		check(Vantorix_LoadArea('AREA40') == true, 'the field did not load')
	end },
	{ wait = 30, run = function()
		if Vantorix_IsMenuOnStack('START') then Vantorix_PopMenu('START') end
		check(rawequal(e:GetActiveEngine(), worldScreen), 'the world screen is not shown')
		check(Vantorix_PostKeyEvent('press', 'Left Ctrl'), 'Ctrl was not queued')
	end },
	{ wait = 2, run = function() e2e.key('Space') end },
	{ wait = 2, run = function()
		check(Vantorix_PostKeyEvent('release', 'Left Ctrl'), 'the Ctrl release was not queued')
	end },
	{ wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('cheatConsole'), 'Ctrl+Space did not open the console')
		check(Vantorix_WorldPaused() == false, 'Ctrl+Space paused the world')
		luaEdit = LINE
		Vantorix_ClickItem(Vantorix_FindUIItemByName('CONSOLE_RUN_BUTTON'))
	end },
	{ wait = 3, run = function()
		check(logHas(ANSWER), 'the message log has no "' .. ANSWER .. '"')
		check(luaEdit == '', 'the line stayed in the edit: ' .. tostring(luaEdit))
		check(consoleHistory[#consoleHistory] == LINE, 'the line is not in the history')
		return 'Ctrl+Space opened the console and ' .. LINE .. ' answered "' .. ANSWER .. '"'
	end },
}))
