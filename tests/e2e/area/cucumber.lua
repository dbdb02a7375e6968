-- Areas: the sample area AREA01 (sample/areas) loaded as the visible area of a new game, run by
-- the world screen until its script has set the area variable SampleVisited, saved as a game
-- (the area goes into the save's area archive) and loaded again from it with the variable kept.
--
-- Frame 1 loads the area, whose spawn file (sample/resources/AREA01.ini) makes the warden on
-- entry: from the area's first update on it counts one creature. Each later frame reads the
-- variable until the area script, run by the world screen's update, has set it. Then the game is
-- saved and loaded back (the loaded area comes from the save's archive: the images kept in
-- memory are dropped first), the variable is read before the loaded area has run, and again,
-- with the creatures counted, after the loaded game has run for RUN_ON frames.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA, VARIABLE, SAVE = 'AREA01', 'SampleVisited', 'e2earea'
-- The area script runs on the area's first update; a generous bound on the frames until then.
local SCRIPT_FRAMES = 60
local RUN_ON = 10
-- The warden the area's spawn file makes on entry; the party is not in the area.
local CREATURES = 1

local setAt, restoredAt = nil, nil

local function variable()
	return Vantorix_AreaVariable(AREA, VARIABLE)
end

e2e.run(function(frames)
	if frames == 1 then
		check(type(Vantorix_LoadArea) == 'function' and type(Vantorix_AreaVariable) == 'function' and
			type(Vantorix_AreaCreatureCount) == 'function',
			'the engine offers no area automation (Vantorix_LoadArea, Vantorix_AreaVariable, Vantorix_AreaCreatureCount)')
		check(Vantorix_AreaCreatureCount() == nil, 'creatures were counted without a visible area')
		check(variable() == nil, 'the area reads as loaded before the case loaded it')
		check(Vantorix_LoadArea('NOAREA') == false, 'an area without an area file loaded')
		check(Vantorix_LoadArea(AREA) == true, 'the sample area did not load')
		-- The area file holds no variables: nothing has run yet.
		check(variable() == nil, 'the area has its variable before its script ran')
		return nil
	end
	if frames == 2 then
		-- The area has had its first update, which sorted the spawned warden into its lists.
		local creatures = Vantorix_AreaCreatureCount()
		check(creatures == CREATURES,
			string.format('the area holds %s creatures, not %d', tostring(creatures), CREATURES))
	end
	if setAt == nil then
		local value = variable()
		if value == nil then
			check(frames < SCRIPT_FRAMES,
				string.format('the area script set no %s in %d frames of the world screen', VARIABLE, frames))
			return nil
		end
		check(value == 1, string.format('%s is %s, not 1', VARIABLE, tostring(value)))
		setAt = frames
		check(Vantorix_SaveGame(SAVE) == true, 'the game was not saved')
		check(Vantorix_LoadGame(SAVE) == true, 'the game was not loaded from the save')
		check(variable() == 1, 'the area restored from the save lost its variable')
		restoredAt = frames
		return nil
	end
	if frames < restoredAt + RUN_ON then
		return nil
	end
	-- The restored area has run: its script saw the variable set and left it.
	check(variable() == 1, 'the restored area changed its variable')
	-- The restored area came back as saved, with no second warden from its spawn file.
	check(Vantorix_AreaCreatureCount() == CREATURES,
		string.format('the restored area holds %s creatures', tostring(Vantorix_AreaCreatureCount())))
	check(Vantorix_LoadGame('nosave') == false, 'a save that does not exist loaded')
	check(variable() == 1, 'a failed load changed the loaded area')
	check(Vantorix_SaveGame('../outside') == false, 'a save name holding a path was taken')
	return string.format('%s set at frame %d, kept through the area archive', VARIABLE, setAt)
end)
