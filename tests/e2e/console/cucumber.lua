-- The cheat console with the game option "Cheats" on (setup.cmake): on the clock's field AREA40
-- (keys.lua: the field, Ctrl+Space)
-- Ctrl+Space opens the console (menu "cheatConsole") without pausing the world; a line typed into
-- its edit "luaEditArea" and run by its button asks the console for a variable that is not there,
-- and the message log answers; the line joins the console's history. A second line starts the
-- visual effect that shows every BAM in turn in the field.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../console/keys.lua')
local check = e2e.check

local LINE = 'C:GetGlobal("x","global")'
local ANSWER = 'Global: X GLOBALDoes not exist'

local stages = consoleKeyStages()
for _, stage in ipairs({
	{ wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('cheatConsole'), 'Ctrl+Space did not open the console')
		check(Vantorix_WorldPaused() == false, 'Ctrl+Space paused the world')
		luaEdit = LINE
		Vantorix_ClickItem(Vantorix_FindUIItemByName('CONSOLE_RUN_BUTTON'))
	end },
	{ wait = 3, run = function()
		check(consoleLogCount(ANSWER) == 1, 'the message log has no "' .. ANSWER .. '"')
		check(luaEdit == '', 'the line stayed in the edit: ' .. tostring(luaEdit))
		check(consoleHistory[#consoleHistory] == LINE, 'the line is not in the history')
		shownBefore = Vantorix_AreaObjectCount(0)
		luaEdit = 'C:DisplayAllBAMFiles()'
		Vantorix_ClickItem(Vantorix_FindUIItemByName('CONSOLE_RUN_BUTTON'))
	end },
	{ wait = 3, run = function()
		-- A visual effect and the animation it shows are objects of the field without a type.
		local shown = Vantorix_AreaObjectCount(0)
		check(shown >= shownBefore + 2, string.format('DisplayAllBAMFiles showed nothing (%d objects, %d before)', shown, shownBefore))
		return 'Ctrl+Space opened the console, ' .. LINE .. ' answered "' .. ANSWER .. '" and DisplayAllBAMFiles showed the BAMs'
	end },
}) do
	stages[#stages + 1] = stage
end
e2e.run(e2e.stages(1, stages))
