-- The rest's dream as a player meets it: a new game in the village (started through the hook, as
-- the adventure starts it), then the rest key alone until the first chapter's dream comes (one
-- rest in three). Its text screen draws the dream's text in the white of its text style in the
-- text's place (read back from the kept frame), the frame below it stays empty, and its Replay
-- button starts the text again and draws it again; its Done brings the world back.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- The chapter screen's text label (the sample's menu CHAPTER), and the strip at its foot that a
-- dream of a line or two never reaches.
local TEXT = {left = 80, top = 60, right = 943, bottom = 619}
local FOOT = {left = 80, top = 580, right = 943, bottom = 619}
local DREAM = 'DRMTXT0'
local DREAM_TEXT = 'You dream of the well\'s lantern'
-- A rest of eight hours.
local TIME_RESTING = 36000
local MAX_RESTS = 30

local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end

-- The white pixels (the text style's colour) of the kept frame in rect, every second one.
local function lit(rect)
	local count = 0
	for y = rect.top, rect.bottom, 2 do
		for x = rect.left, rect.right, 2 do
			local r, g, b = Vantorix_ReadPixel(x, y)
			check(r ~= nil, string.format('no pixel at %d, %d', x, y))
			if r > 220 and g > 220 and b > 220 then count = count + 1 end
		end
	end
	return count
end

local function clickButton(name)
	local r = Vantorix_MenuItemRect('CHAPTER', name)
	check(r ~= nil and r.shown and r.clickable, 'the dream has no ' .. name .. ' to click')
	e2e.click(r.x + math.floor(r.w / 2), r.y + math.floor(r.h / 2))
end

-- A step that reads the dream's page from a frame kept once the screen has drawn it.
local function pageStep(name, start)
	local kept = nil
	return { name = name, frames = 60,
		start = function(frames)
			kept = nil
			if start ~= nil then start() end
		end,
		done = function(frames, since)
			if not on('CHAPTER') then return false end
			if kept == nil then
				if frames - since < 3 then return false end
				Vantorix_CaptureFrame()
				kept = frames
				return false
			end
			if frames == kept then return false end
			local text, foot = lit(TEXT), lit(FOOT)
			print(string.format('e2e: %s: %d white pixels on the page, %d at its foot', name, text, foot))
			check(text > 150, string.format('the dream\'s page is empty: %d white pixels where its text goes', text))
			check(foot == 0, string.format('%d white pixels at the foot of the page, where no text goes', foot))
			return true
		end }
end

local rests, restedFrom, replayedFrom = 0, nil, nil
e2e.run(e2e.steps({
	e2e.villageStep('a new game in the village, the hero in the party'),
	{ name = 'the rest key rests the party until it dreams', frames = MAX_RESTS * 120,
		done = function(frames)
			if on('CHAPTER') then
				check(Vantorix_ChapterText() == DREAM, 'the chapter screen shows ' .. tostring(Vantorix_ChapterText()) ..
					', not the dream ' .. DREAM)
				return true
			end
			check(not on('POPUP_INFO'), 'the rest was refused: ' .. tostring(Vantorix_LuaValue('TEXT_popup_info')))
			if restedFrom ~= nil and Vantorix_WorldTime() - restedFrom < TIME_RESTING - 1 then return false end
			if not e2e.worldShown() or Vantorix_CanRest(false) ~= true then return false end
			check(rests < MAX_RESTS, string.format('no dream in %d rests', rests))
			rests, restedFrom = rests + 1, Vantorix_WorldTime()
			e2e.key('Z')
			return false
		end },
	pageStep('the dream\'s page shows its text'),
	{ name = 'the dream\'s text is the text screen\'s', frames = 1,
		done = function()
			local shown = Vantorix_LuaValue('text_CHAPTERSCROLL') or ''
			check(shown:find(DREAM_TEXT, 1, true) ~= nil, string.format('the dream reads "%s"', shown))
			replayedFrom = Vantorix_LuaValue('text_CHAPTERSCROLL_timeStart')
			return true
		end },
	pageStep('Replay starts the dream again and shows its text', function() clickButton('CHAPTER_REPLAY') end),
	{ name = 'Replay started the text again', frames = 1,
		done = function()
			local started = Vantorix_LuaValue('text_CHAPTERSCROLL_timeStart')
			check(started ~= nil and replayedFrom ~= nil and tonumber(started) > tonumber(replayedFrom),
				string.format('the text started at %s before Replay and at %s after it', tostring(replayedFrom),
					tostring(started)))
			check((Vantorix_LuaValue('text_CHAPTERSCROLL') or ''):find(DREAM_TEXT, 1, true) ~= nil,
				'Replay lost the dream\'s text')
			return true
		end },
	{ name = 'Done brings the world back', frames = 60,
		start = function() clickButton('CHAPTER_DONE') end,
		done = function() return not on('CHAPTER') and e2e.worldShown() end },
}, function() return string.format('the dream came after %d rests, its text shown and replayed', rests) end))
