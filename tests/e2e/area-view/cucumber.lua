-- The area on screen: the sample area AREA01 (sample/areas) drawn by the world screen, a pixel of
-- its tile read back, a screen flash's colour over it, the view zoomed in, and a screenshot.
--
-- AREA01 is one 64 x 64 tile (sample/images/AREA01.tis.txt) whose columns 28 to 35 are a dirt
-- path from top to bottom; the view starts at the area's top-left, so at zoom 1 the tile covers
-- the screen's pixels 0..63 and at zoom 0.5 pixels 0..127. Each check asks for a kept frame one
-- frame before it reads it.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA01'
local DIRT = {0x8A, 0x6A, 0x3A}
local FLASH = {0x20, 0xC0, 0x40}
local BLACK = {0, 0, 0}

local function checkPixel(what, x, y, colour)
	local r, g, b = Vantorix_ReadPixel(x, y)
	check(r ~= nil, string.format('no pixel at %d, %d', x, y))
	check(r == colour[1] and g == colour[2] and b == colour[3],
		string.format('%s at %d, %d reads %d, %d, %d, not %d, %d, %d', what, x, y, r, g, b,
			colour[1], colour[2], colour[3]))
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
		checkPixel('the dirt path', 31, 20, DIRT)
		checkPixel('the ground beyond the area', 62 + 64, 100, BLACK)
		-- Colour 0x00BBGGRR: seven full frames, then three fading ones.
		check(Vantorix_AreaFlash(FLASH[1] + FLASH[2] * 256 + FLASH[3] * 65536, 10, 4) == true,
			'the flash was refused')
		Vantorix_CaptureFrame()
	end,
	[7] = function()
		checkPixel('the flash over the tile', 31, 20, FLASH)
		checkPixel('the flash over the screen', 600, 500, FLASH)
	end,
	[20] = function()
		check(Vantorix_AreaZoom(0.5) == 0.5, 'the zoom is not 0.5')
		check(Vantorix_AreaZoom(0.1) == 0.5, 'a zoom below 0.5 was not held to it')
	end,
	[22] = function() Vantorix_CaptureFrame() end,
	[23] = function()
		-- At zoom 0.5 the screen point (62, 100) shows the area point (31, 50): the path.
		checkPixel('the zoomed dirt path', 62, 100, DIRT)
		checkPixel('the zoomed tile\'s far edge', 130, 100, BLACK)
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
		return 'the area drew its tile, a flash and a zoomed frame; screenshot requested'
	end
	return nil
end)
