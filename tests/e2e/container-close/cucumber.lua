-- The container panel closed each way a player closes it, by posted input alone: a newcomer made
-- in creation by clicks, with the hero beside her in the village, opens the village's chest by a
-- click on it (TAKE ALL the first time, as a player empties it), and closes the panel by Escape,
-- by its Close button and by walking away (a click on the ground). Each time the action bar comes
-- back whole: its REST, SAVE and PAUSE buttons there to click and the message log shown, and the
-- REST button drawn as it was before the chest was first opened.
-- Escape closed the panel's menu alone, and the bar and the log stayed away until the party
-- changed areas.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../hand_walk.lua')
local check = e2e.check
local seed, class, arrive = handWalk.newcomer('Tessa')
local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local BUTTONS = { 'WORLD_REST_BUTTON', 'WORLD_QUICKSAVE_BUTTON', 'WORLD_PAUSE_BUTTON' }

-- The pixels down the middle row of the REST button as drawn in the frame kept.
local function restPixels()
	local r = Vantorix_MenuItemRect('WORLD_ACTIONBAR', 'WORLD_REST_BUTTON')
	check(r ~= nil and r.shown, 'the REST button is not shown')
	local row = {}
	for x = r.x + 2, r.x + r.w - 3, 3 do
		local red, green, blue = Vantorix_ReadPixel(x, r.y + math.floor(r.h / 2))
		row[#row + 1] = string.format('%d,%d,%d', red or -1, green or -1, blue or -1)
	end
	return table.concat(row, ' ')
end

local before, walk = nil, nil
-- The steps of one way of closing: the chest opened by a click on it, the panel closed that way,
-- and the bar found whole again.
local function way(name, close, takeAll)
	local steps = {
		handWalk.pointAndClick('a click on the chest opens its panel (' .. name .. ')', 900,
			handWalk.objectPoint('VChest'), function() return on('WORLD_CONTAINER') end),
		{ name = 'the panel takes the action bar\'s place', frames = 30,
			done = function(frames, since)
				check(not on('WORLD_ACTIONBAR'), 'the action bar shows over the open panel')
				return frames - since > 5 and handWalk.clickable('WORLD_CONTAINER', 'WORLD_CONTAINER_CLOSE') ~= nil
			end },
	}
	if takeAll then
		steps[#steps + 1] = { name = 'TAKE ALL empties the chest', frames = 120,
			start = function() handWalk.click('WORLD_CONTAINER', 'WORLD_CONTAINER_TAKE_ALL') end,
			done = function()
				local _, items = Vantorix_ContainerState('VChest')
				return items ~= nil and #items == 0
			end }
	end
	steps[#steps + 1] = { name = 'the panel closed by ' .. name, frames = 600, start = close,
		done = function() return not on('WORLD_CONTAINER') end }
	steps[#steps + 1] = { name = 'after ' .. name .. ' the action bar and the log are back', frames = 30,
		done = function(frames, since)
			if frames - since < 3 then return false end
			check(on('WORLD_ACTIONBAR'), 'no action bar after ' .. name .. ' (menus: ' .. handWalk.stackText() .. ')')
			for _, item in ipairs(BUTTONS) do
				check(handWalk.clickable('WORLD_ACTIONBAR', item) ~= nil, item .. ' is not there to click after ' .. name)
			end
			check((Vantorix_MenuItemRect('WORLD_ACTIONBAR', 'WORLD_MESSAGE_LOG') or {}).shown,
				'the message log is not shown after ' .. name)
			if frames - since == 3 then Vantorix_CaptureFrame() return false end
			check(restPixels() == before, 'after ' .. name .. ' the REST button is drawn as ' .. restPixels() ..
				', not as before the chest was opened: ' .. before)
			return true
		end }
	return steps
end

local function play(frames)
	if walk ~= nil then return walk(frames) end
	local party = arrive(frames)
	if party == nil then return nil end
	walk = handWalk.steps(handWalk.joined({
		handWalk.scrollTo('the village\'s chest', 'VChest'),
		{ name = 'the action bar as it is before the chest is opened', frames = 30,
			start = function() Vantorix_CaptureFrame() end,
			done = function(frames, since)
				if frames - since < 2 then return false end
				before = restPixels()
				return true
			end },
	}, way('Escape', function() e2e.key('Escape') end, true),
		way('its Close button', function() handWalk.click('WORLD_CONTAINER', 'WORLD_CONTAINER_CLOSE') end),
		way('walking away', function() handWalk.clickAt(Vantorix_ScreenPoint(300, 300)) end)), function(frames)
		return string.format('the chest\'s panel closed by Escape, by its Close button and by walking away, '
			.. 'and the action bar and the log came back each time (frame %d)', frames)
	end)
	return nil
end

e2e.run(play)
