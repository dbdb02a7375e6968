-- The message log keeps one size of its font whatever its lines are, through the save screen too.
-- After a new game's village (prepared through the hook, as world-by-hand's is), the case acts by
-- posted input alone: Space four times (four short lines, the pauses and the resumes), a talk with
-- the elder clicked and answered (his long lines, which wrap), and Escape, the escape menu's Save,
-- a name typed and the save screen's Save (its short line); the save screen stands in the middle.
-- After each the log is read back in a kept frame: the pitch of its text lines (the step between
-- the tops of successive lines of ink) must be the same each time. A log that shrank its font until
-- the lines fit drew the elder's lines smaller than the others, and grew again after the save.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')
local shown, clickable, click = handWalk.shown, handWalk.clickable, handWalk.click
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end

-- A row of the log's rectangle holds ink when one of its pixels is bright in one colour at least
-- (the lines' colours, red and green among them, over the log's dark fill).
local function inked(r, g, b) return r ~= nil and math.max(r, g, b) > 120 end
-- The tops of the runs of inked rows in the log's rectangle of the kept frame, and the most common
-- step between successive tops (nil with fewer than three lines).
local function pitch()
	local x, y, w, h = Vantorix_ItemRect('WORLD_MESSAGE_LOG')
	check(x ~= nil, 'the world shows no message log')
	local tops, wasInk = {}, false
	for row = y, y + h - 1 do
		local ink = false
		for column = x, x + w - 1, 1 do
			if inked(Vantorix_ReadPixel(column, row)) then ink = true break end
		end
		if ink and not wasInk then tops[#tops + 1] = row end
		wasInk = ink
	end
	local counts, best, bestCount = {}, nil, 0
	for i = 3, #tops do
		-- The first top may be a line cut by the log's edge.
		local step = tops[i] - tops[i - 1]
		counts[step] = (counts[step] or 0) + 1
		if counts[step] > bestCount then best, bestCount = step, counts[step] end
	end
	return best, #tops
end

local pitches = {}
local function read(name)
	local kept = false
	return { name = 'the log read ' .. name, frames = 10,
		done = function()
			if not kept then
				Vantorix_CaptureFrame()
				kept = true
				return false
			end
			local step, lines = pitch()
			check(step ~= nil, string.format('the log shows %d lines %s', lines, name))
			pitches[#pitches + 1] = { name = name, step = step, lines = lines }
			return true
		end }
end

local nextClick, refused = 0, false
local steps = {
	e2e.villageStep('a new game in the village'),
	{ name = 'Space pauses the game', frames = 60, start = function() e2e.key('space') end,
		done = function() return Vantorix_WorldPaused() == true end },
	{ name = 'Space resumes it', frames = 60, start = function() e2e.key('space') end,
		done = function() return Vantorix_WorldPaused() == false end },
	{ name = 'Space pauses it again', frames = 60, start = function() e2e.key('space') end,
		done = function() return Vantorix_WorldPaused() == true end },
	{ name = 'Space resumes it again', frames = 60, start = function() e2e.key('space') end,
		done = function() return Vantorix_WorldPaused() == false end },
	read('with the pause\'s lines'),
	handWalk.pointAndClick('a click on the elder starts his conversation', 600,
		function() return Vantorix_ScreenPoint('Elder') end, function() return on('WORLD_DIALOG') end),
	{ name = 'his conversation answered to its end', frames = 1500,
		done = function(frames)
			if not on('WORLD_DIALOG') then return Vantorix_Dialog() == nil end
			if frames < nextClick then return false end
			nextClick = frames + 10
			local _, _, waiting = Vantorix_Dialog()
			local choices = waiting and Vantorix_DialogChoices() or {}
			if #choices > 0 then
				click('WORLD_DIALOG', 'WORLD_DIALOG_CHOICES', 1)
			elseif clickable('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE') then
				click('WORLD_DIALOG', 'WORLD_DIALOG_CONTINUE')
			end
			return false
		end },
	read('with the elder\'s lines'),
	-- Escape and the escape menu's Save; a save refused so soon after the talk says why, the player
	-- closes the message and goes back to the game, and asks again a while later.
	{ name = 'Escape and the escape menu\'s Save open the save screen', frames = 1200,
		done = function(frames)
			if on('SAVE') then
				-- The save screen stands in the middle of the interface.
				local x, _, w = Vantorix_ItemRect('SAVE_LIST')
				check(x ~= nil and math.abs(x + w / 2 - 512) <= 1, 'the save screen\'s list is drawn at ' .. tostring(x))
				return clickable('SAVE', 'SAVE_NAME_EDIT') ~= nil
			end
			if frames < nextClick then return false end
			nextClick = frames + 10
			if on('POPUP_INFO') then
				click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON')
			elseif on('ESC_MENU') and refused then
				click('ESC_MENU', 'ESC_MENU_RETURN_BUTTON')
				refused, nextClick = false, frames + 150
			elseif on('ESC_MENU') then
				refused = true
				click('ESC_MENU', 'ESC_MENU_SAVE_BUTTON')
			else
				refused = false
				e2e.key('Escape')
			end
			return false
		end },
	{ name = 'the save\'s name typed', frames = 60,
		start = function() click('SAVE', 'SAVE_NAME_EDIT') end,
		done = function(frames, since)
			if since + 5 == frames then check(Vantorix_PostTextEvent('Steady'), 'the name was not queued') end
			return Vantorix_LuaValue('saveNameEdit') == 'Steady'
		end },
	{ name = 'the save screen\'s Save goes back to the world', frames = 300,
		start = function() click('SAVE', 'SAVE_SAVE_BUTTON') end,
		done = function(frames, since) return not on('SAVE') and e2e.worldShown() and frames - since > 30 end },
	read('after the save screen'),
}

e2e.run(e2e.steps(steps, function()
	local text = {}
	for _, p in ipairs(pitches) do text[#text + 1] = string.format('%s: %d lines, %d pixels apart', p.name, p.lines, p.step) end
	for i = 2, #pitches do
		check(math.abs(pitches[i].step - pitches[1].step) <= 1, 'the log\'s lines stand apart by another step ' ..
			table.concat(text, '; '))
	end
	return 'the log kept one size of its font: ' .. table.concat(text, '; ')
end))
