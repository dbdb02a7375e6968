-- The area on screen: the sample area AREA01 (sample/areas) drawn by the world screen with its fog
-- of war, pixels read back, a screen flash's colour over it, the view zoomed in, and a screenshot.
--
-- AREA01 is 4 x 2 tiles (256 x 128 pixels, sample/images/AREA01.tis.txt): tile 1 is flat grass,
-- cell (1, 1) shows the animated water of WATER01, and its left half (x below 128) was saved as
-- explored. No one is in the area, so nothing is seen: explored ground is shaded half by the fog,
-- unexplored ground is covered, and beyond the area lies black space. With "Show Black Space" the
-- view held to an area smaller than the 1024 x 768 window starts at (-256, -256): the area covers
-- the screen's pixels 256..511 across and 256..383 down. Each check asks for a kept frame one frame
-- before it reads it.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA01'
local GRASS = {0x3C, 0x7A, 0x2C}
local WATER = {{0x20, 0x50, 0xA0}, {0x30, 0x70, 0xC0}}
local FLASH = {0x20, 0xC0, 0x40}
local BLACK = {0, 0, 0}

local function readPixel(x, y)
	local r, g, b = Vantorix_ReadPixel(x, y)
	check(r ~= nil, string.format('no pixel at %d, %d', x, y))
	return r, g, b
end

local function checkPixel(what, x, y, colour)
	local r, g, b = readPixel(x, y)
	check(r == colour[1] and g == colour[2] and b == colour[3],
		string.format('%s at %d, %d reads %d, %d, %d, not %d, %d, %d', what, x, y, r, g, b,
			colour[1], colour[2], colour[3]))
end

-- Half shaded: the fog's shade at alpha 0x80 over the colour leaves about half of each channel.
local function isHalf(r, g, b, colour)
	local function near(value, full) return math.abs(value - full * 127 / 255) <= 6 end
	return near(r, colour[1]) and near(g, colour[2]) and near(b, colour[3])
end

local function checkHalf(what, x, y, colours)
	local r, g, b = readPixel(x, y)
	local any = false
	for _, colour in ipairs(colours) do
		any = any or isHalf(r, g, b, colour)
	end
	check(any, string.format('%s at %d, %d reads %d, %d, %d: not half shaded', what, x, y, r, g, b))
end

local function checkCovered(what, x, y)
	local r, g, b = readPixel(x, y)
	check(r <= 12 and g <= 12 and b <= 12 and r + g + b > 0,
		string.format('%s at %d, %d reads %d, %d, %d: not covered by fog', what, x, y, r, g, b))
end

-- The frames of the case: what each asks for or checks.
local steps = {
	[1] = function()
		check(type(Vantorix_AreaFlash) == 'function' and type(Vantorix_AreaZoom) == 'function',
			'the engine offers no area view automation (Vantorix_AreaFlash, Vantorix_AreaZoom)')
		check(Vantorix_AreaZoom(1) == false, 'a zoom was taken without a visible area')
		check(Vantorix_LoadArea(AREA) == true, 'the sample area did not load')
	end,
	[5] = function() Vantorix_CaptureFrame() end,
	[6] = function()
		-- Area (80, 40): tile 1, explored, seen by no one.
		checkHalf('the explored grass', 256 + 80, 256 + 40, {GRASS})
		-- Area (80, 80): the water cell, in one of its two frames.
		checkHalf('the explored water', 256 + 80, 256 + 80, WATER)
		-- Area (200, 40): never explored.
		checkCovered('the unexplored ground', 256 + 200, 256 + 40)
		checkPixel('the black space beyond the area', 100, 100, BLACK)
		checkPixel('the black space right of the area', 600, 300, BLACK)
		-- Colour 0x00BBGGRR: seven full frames, then three fading ones.
		check(Vantorix_AreaFlash(FLASH[1] + FLASH[2] * 256 + FLASH[3] * 65536, 10, 4) == true,
			'the flash was refused')
		Vantorix_CaptureFrame()
	end,
	[7] = function()
		checkPixel('the flash over the area', 256 + 80, 256 + 40, FLASH)
		checkPixel('the flash over the screen', 600, 500, FLASH)
	end,
	[20] = function()
		check(Vantorix_AreaZoom(0.5) == 0.5, 'the zoom is not 0.5')
		check(Vantorix_AreaZoom(0.1) == 0.5, 'a zoom below 0.5 was not held to it')
	end,
	[22] = function() Vantorix_CaptureFrame() end,
	[23] = function()
		-- At zoom 0.5 the view keeps its centre: held to the area it starts at (0, -64), so the
		-- area point (80, 40) lies at the viewport point (80, 104), the screen point (160, 208).
		checkHalf('the zoomed explored grass', 160, 208, {GRASS})
		check(Vantorix_Screenshot() == true, 'the screenshot request was refused')
	end,
}

e2e.run(function(frames)
	-- The start menu covers the screen; the area is checked on the world screen's frame.
	if Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	local step = steps[frames]
	if step ~= nil then
		step()
	end
	if frames == 26 then
		return 'the area drew its tiles under the fog, a flash and a zoomed frame; screenshot requested'
	end
	return nil
end)
