-- The menu editor on the sample's start menu. The first run switches the editor on with F11,
-- drags the options button by mouse events posted into SDL's queue, and releases it, which
-- writes the menu text back into the user's override folder (setup.cmake put the sample's menu
-- text there); F5 then reloads the text with the start menu still open. check.cmake finds the
-- new numbers in the file and starts the game a second time: that run finds the button where
-- the drag left it and clicks it there.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- The options button as the sample's menu text places it (START is aligned top left).
local BUTTON = {x = 382, y = 360, w = 260, h = 44}
local GRAB = {x = BUTTON.x + 100, y = BUTTON.y + 22}
-- The drag moves the pointer by 61, 31: the button's corner lands at 443, 391, which the editor
-- clears to even numbers (no item edge lies within 3 pixels to snap to).
local DROP = {x = GRAB.x + 61, y = GRAB.y + 31}
local MOVED = {x = 442, y = 390}

local function area()
	local x, y, w, h = Vantorix_GetArea('START_OPTIONS_BUTTON')
	check(x ~= nil, 'the options button is not in the name map')
	return x, y, w, h
end

local function post(kind, point)
	check(Vantorix_PostMouseEvent(kind, point.x, point.y), string.format('the %s at %d, %d was not queued', kind,
		point.x, point.y))
end

local firstRun = {
	{wait = 1, run = function()
		check(Vantorix_IsMenuOnStack('START') == 1, 'START is not on the menu stack')
		e2e.key('F11')
	end},
	{wait = 2, run = function()
		post('move', GRAB)
		post('press', GRAB)
	end},
	{wait = 2, run = function()
		post('move', DROP)
	end},
	{wait = 2, run = function()
		local x, y = area()
		check(x == MOVED.x and y == MOVED.y, string.format('the drag put the button at %d, %d', x, y))
		post('release', DROP)
	end},
	{wait = 2, run = function()
		-- F5 reads the text written on release, with the same menus open.
		shownBeforeReload = startMenuShown
		e2e.key('F5')
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('START') == 1, 'START is not open after the reload')
		check(startMenuShown == shownBeforeReload, 'the reload opened START anew')
		local x, y, w, h = area()
		check(x == MOVED.x and y == MOVED.y and w == BUTTON.w and h == BUTTON.h,
			string.format('after the reload the button is at %d, %d, %d x %d', x, y, w, h))
		return 'first run: the options button dragged to 442, 390, saved and reloaded'
	end},
}

-- The second run starts with the text the first one wrote; outside the editor a click on the
-- button's new place opens the options page.
local secondRun = {
	{wait = 1, run = function()
		local x, y = area()
		check(x == MOVED.x and y == MOVED.y, string.format('the second run starts with the button at %d, %d', x, y))
		e2e.click(MOVED.x + 100, MOVED.y + 22)
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == 1, 'a click on the moved button did not open the options page')
		return 'second run: the moved button starts at 442, 390 and takes clicks there'
	end},
}

-- START is pushed on the start screen's second update; a few frames more let it draw.
local FIRST = 5

-- The run that finds the button where the sample's text puts it is the first.
e2e.run(e2e.stages(FIRST, function()
	local x = area()
	return x == BUTTON.x and firstRun or secondRun
end))
