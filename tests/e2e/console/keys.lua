-- The message log's lines that hold text.
function consoleLogCount(text)
	local count = 0
	for _, line in ipairs(Vantorix_MessageLog() or {}) do
		if line:find(text, 1, true) then count = count + 1 end
	end
	return count
end

-- The console cases' first stages: the clock's field AREA40 shown on the world screen, then
-- Ctrl held over a press of Space, each in a frame of its own.
function consoleKeyStages()
	local function noStartMenu()
		if Vantorix_IsMenuOnStack('START') then Vantorix_PopMenu('START') end
	end
	return {
		{ wait = 0, run = function()
			noStartMenu()
			e2e.check(Vantorix_LoadArea('AREA40') == true, 'the field did not load')
		end },
		{ wait = 30, run = function()
			noStartMenu()
			e2e.check(rawequal(e:GetActiveEngine(), worldScreen), 'the world screen is not shown')
			e2e.check(Vantorix_WorldPaused() == false, 'the world is paused before the keys')
			e2e.check(Vantorix_PostKeyEvent('press', 'Left Ctrl'), 'Ctrl was not queued')
		end },
		{ wait = 2, run = function() e2e.key('Space') end },
		{ wait = 2, run = function()
			e2e.check(Vantorix_PostKeyEvent('release', 'Left Ctrl'), 'the Ctrl release was not queued')
		end },
	}
end
