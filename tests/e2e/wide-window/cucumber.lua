-- The start menu in a window of 1200 x 500: the interface is wider than the menu's 1024 x 768,
-- and the menu stands in its middle, drawn there and answering clicks there; the strips left
-- and right of it stay the cleared black.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local MENU_WIDTH = 1024
local BACKGROUND = {16, 20, 28}

local function near(x, y, colour, what)
	local r, g, b = Vantorix_ReadPixel(x, y)
	check(r ~= nil, string.format('no pixel at %d, %d', x, y))
	local ok = math.abs(r - colour[1]) <= 8 and math.abs(g - colour[2]) <= 8 and math.abs(b - colour[3]) <= 8
	check(ok, string.format('%s at %d, %d reads %d, %d, %d, not %d, %d, %d', what, x, y, r, g, b,
		colour[1], colour[2], colour[3]))
end

local left = 0
local stages = {
	{wait = 1, run = function()
		local width, height = Vantorix_GetScreenSize()
		check(height == 768 and width > MENU_WIDTH + 200,
			string.format('the interface is %d x %d, not wider than the menu at its height', width, height))
		left = math.floor((width - MENU_WIDTH) / 2)
		check(Vantorix_IsMenuOnStack('START') == 1, 'START is not on the menu stack')
		Vantorix_CaptureFrame()
	end},
	{wait = 1, run = function()
		near(left + 5, 5, BACKGROUND, 'the start menu\'s background')
		near(left + MENU_WIDTH - 5, 760, BACKGROUND, 'the start menu\'s background')
		near(left + 265, 150, {0xD8, 0xB0, 0x60}, 'the title frame\'s border')
		near(math.floor(left / 2), 384, {0, 0, 0}, 'the strip left of the menu')
		near(left + MENU_WIDTH + math.floor(left / 2), 384, {0, 0, 0}, 'the strip right of the menu')
		-- The options button, where the menu is drawn.
		e2e.click(left + 512, 382)
	end},
	{wait = 2, run = function()
		check(Vantorix_IsMenuOnStack('OPTIONS') == 1, 'a click on the drawn options button did not open the options page')
		return 'the start menu stands in the middle of a wide window'
	end},
}

-- START is pushed on the start screen's second update; a few frames more let it draw.
e2e.run(e2e.stages(5, stages))
