-- The start menu on screen: the sample's menus draw with their background, frames and text,
-- take the pointer's clicks, show a button's tooltip, and end the game through the quit menu.
--
-- The case clicks through the interface the way a player does, with mouse events posted into
-- SDL's queue at interface points (Vantorix_PostMouseEvent through e2e.click): the options
-- button opens the options page, whose toggle and tooltip-delay slider change two options
-- (check.cmake finds both in the saved options file); the pointer rests on a button until its
-- tooltip shows; a screenshot is taken; a click with the tooltip showing opens the options page
-- without the tooltip over it; Escape leaves the start menu in place; the quit button opens the
-- quit menu, Cancel closes it,
-- and its Quit button finally ends the game.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- Where the sample's menu text (sample/resources/UI.menu) puts things on the 1024 x 768
-- interface. OPTIONS (480 x 360) and QuitMenu (400 x 200) are centred.
local OPTIONS_BUTTON = {x = 512, y = 382}
local QUIT_BUTTON = {x = 512, y = 586}
local OPTIONS_ORIGIN = {x = 272, y = 204}
local TOGGLE = {x = OPTIONS_ORIGIN.x + 408, y = OPTIONS_ORIGIN.y + 205}
-- The tooltip slider's track starts at 240 and is 220 wide with 40 steps; step 2 is centred
-- 13 pixels in. Step 2 is a delay of 5 frames.
local SLIDER_STEP_2 = {x = OPTIONS_ORIGIN.x + 240 + 13, y = OPTIONS_ORIGIN.y + 115}
local BACK_BUTTON = {x = OPTIONS_ORIGIN.x + 240, y = OPTIONS_ORIGIN.y + 312}
local QUIT_ORIGIN = {x = 312, y = 284}
local QUIT_CONFIRM = {x = QUIT_ORIGIN.x + 110, y = QUIT_ORIGIN.y + 152}
local QUIT_CANCEL = {x = QUIT_ORIGIN.x + 290, y = QUIT_ORIGIN.y + 152}

local function pixel(x, y)
	local r, g, b = Vantorix_ReadPixel(x, y)
	check(r ~= nil, string.format('no pixel at %d, %d', x, y))
	return r, g, b
end

local function near(x, y, colour, what)
	local r, g, b = pixel(x, y)
	local ok = math.abs(r - colour[1]) <= 8 and math.abs(g - colour[2]) <= 8 and math.abs(b - colour[3]) <= 8
	check(ok, string.format('%s at %d, %d reads %d, %d, %d, not %d, %d, %d', what, x, y, r, g, b,
		colour[1], colour[2], colour[3]))
end

-- The start menu as drawn: its background fill, the gold border of the frame (style 0) around
-- the title, and the title's letters in colour "1" of the sample's fontcolors (yellow).
local function checkStartMenu()
	near(5, 5, {16, 20, 28}, 'the background')
	near(1000, 700, {16, 20, 28}, 'the background')
	near(265, 150, {0xD8, 0xB0, 0x60}, 'the title frame\'s border')
	near(300, 150, {0x20, 0x28, 0x38}, 'the inside of the title frame')
	local lit = 0
	for y = 112, 168, 2 do
		for x = 300, 724, 2 do
			local r, g, b = pixel(x, y)
			if r > 200 and g > 200 and b < 80 then
				lit = lit + 1
			end
		end
	end
	check(lit > 50, string.format('the title has %d yellow pixels', lit))
end

-- The options button's tooltip: the parchment of the tooltip frame right of the button.
local function checkTooltip()
	near(630, 362, {0xF0, 0xE0, 0xB0}, 'the tooltip beside the options button')
end

-- Every stage runs once, at the frame its wait (in frames after the stage before) comes to.
local stages = {
	{wait = 1, run = function()
		check(Vantorix_IsMenuOnStack('START') == 1, 'START is not on the menu stack')
		-- A newcomer's first key: Escape must not leave an empty screen with no way back.
		e2e.key('Escape')
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('START') == 1, 'Escape took the start menu away')
		Vantorix_CaptureFrame()
	end},
	{wait = 1, run = function()
		checkStartMenu()
		e2e.click(OPTIONS_BUTTON.x, OPTIONS_BUTTON.y)
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == 1, 'the options button did not open the options page')
		check(optionHotkeys == 1, 'the toggle does not start from the saved option')
		e2e.click(TOGGLE.x, TOGGLE.y)
	end},
	{wait = 2, run = function()
		check(optionHotkeys == 0, 'the click on the toggle did not flip it')
		check(Vantorix_GetINIString('Game Options', 'Hotkeys On Tooltips', '') == '0',
			'the toggle\'s action did not store the option')
		e2e.click(SLIDER_STEP_2.x, SLIDER_STEP_2.y)
	end},
	{wait = 2, run = function()
		check(optionTooltips == 2, string.format('the slider is at step %s, not 2', tostring(optionTooltips)))
		check(Vantorix_GetOption(1, 8) == 2, 'the slider\'s action did not change the tooltip delay')
		e2e.click(BACK_BUTTON.x, BACK_BUTTON.y)
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == nil, 'Back did not close the options page')
		-- The pointer rests on the options button past the delay of 5 frames.
		check(Vantorix_PostMouseEvent('move', OPTIONS_BUTTON.x, OPTIONS_BUTTON.y), 'the move was not queued')
	end},
	{wait = 10, run = function()
		Vantorix_CaptureFrame()
	end},
	{wait = 1, run = function()
		checkTooltip()
		check(Vantorix_Screenshot() == true, 'the screenshot request was refused')
	end},
	{wait = 2, run = function()
		-- A click where the pointer rests, with the tooltip showing: no move comes first.
		check(Vantorix_PostMouseEvent('press', OPTIONS_BUTTON.x, OPTIONS_BUTTON.y), 'the press was not queued')
		check(Vantorix_PostMouseEvent('release', OPTIONS_BUTTON.x, OPTIONS_BUTTON.y), 'the release was not queued')
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == 1, 'the options button did not open the options page')
		Vantorix_CaptureFrame()
	end},
	{wait = 1, run = function()
		local r, g, b = pixel(630, 362)
		local parchment = math.abs(r - 0xF0) <= 8 and math.abs(g - 0xE0) <= 8 and math.abs(b - 0xB0) <= 8
		check(not parchment, 'the start menu\'s tooltip stays drawn over the options page')
		e2e.click(BACK_BUTTON.x, BACK_BUTTON.y)
	end},
	{wait = 2, run = function()
		e2e.click(QUIT_BUTTON.x, QUIT_BUTTON.y)
	end},
	{wait = 2, run = function()
		check(quitMenuShown == 1, 'the quit button did not open the quit menu')
		e2e.click(QUIT_CANCEL.x, QUIT_CANCEL.y)
	end},
	{wait = 2, run = function()
		-- With the quit menu gone, clicks reach the start menu again.
		e2e.click(OPTIONS_BUTTON.x, OPTIONS_BUTTON.y)
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == 1, 'after Cancel the start menu takes no clicks')
		e2e.click(BACK_BUTTON.x, BACK_BUTTON.y)
	end},
	{wait = 2, run = function()
		e2e.click(QUIT_BUTTON.x, QUIT_BUTTON.y)
	end},
	{wait = 2, run = function()
		check(quitMenuShown == 2, 'the quit menu did not open again')
		return 'the start menu draws, takes clicks, shows a tooltip and opens the quit menu'
	end},
}

-- The frame at which the first stage runs: START is pushed on the start screen's second
-- update; a few frames more let it draw.
local FIRST = 5

local step = e2e.stages(FIRST, stages)

-- After the pass: the quit menu's Quit button ends the game; should it not, the case fails.
local function ending(frames)
	if frames == 1 then
		e2e.click(QUIT_CONFIRM.x, QUIT_CONFIRM.y)
	end
	if frames > 30 then
		return 'the quit menu\'s Quit button did not end the game'
	end
	return nil
end

e2e.run(step, ending)
