-- The opening movie a fresh start plays, watched to its end: the subtitle line the sample gives
-- it (the Lua table movies, which the movie player walks on every frame) shows its letters under
-- the letterboxed picture while the movie runs, the movie ends by itself on the start menu, and
-- check.cmake finds no complaint of the walk about a missing table in the log.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

-- The picture is letterboxed across the window from y 96 to 636; the subtitle stands at the foot
-- of the screen, in the grey of the movie player's subtitles.
local BAND = {top = 660, bottom = 736}
local function subtitleLetters()
	local lit = 0
	for y = BAND.top, BAND.bottom, 3 do
		for x = 32, 992, 4 do
			local r, g, b = Vantorix_ReadPixel(x, y)
			if r ~= nil and r > 140 and math.abs(r - g) < 24 and math.abs(g - b) < 24 then lit = lit + 1 end
		end
	end
	return lit
end

local played, kept, subtitled = 0, false, 0
e2e.run(function(frame)
	if rawequal(e:GetActiveEngine(), projector) then
		played = played + 1
		check(played < 900, 'the opening movie does not end')
		-- Every third frame is kept and read in the next.
		if kept then
			if subtitleLetters() > 20 then subtitled = subtitled + 1 end
			kept = false
		elseif played % 3 == 0 then
			Vantorix_CaptureFrame()
			kept = true
		end
		return nil
	end
	if played == 0 then
		check(frame < 120, 'a fresh start played no opening movie')
		return nil
	end
	if Vantorix_IsMenuOnStack('START') ~= 1 and Vantorix_IsMenuOnStack('START') ~= true then return nil end
	check(subtitled > 0, 'the subtitle never showed under the opening movie')
	return string.format('the opening movie ran %d frames by itself to the start menu, its subtitle read under it in %d '
		.. 'of the frames kept', played, subtitled)
end)
