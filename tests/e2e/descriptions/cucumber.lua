-- Animation descriptions under the real game: the sample's proving ground AREA20 makes, on entry,
-- the wolf's quarry (sample/creatures/WOLFPREY.cre.txt, script name Fighter) and a hostile wolf
-- (WOLFPG.cre.txt) of the wolf's animation 7F80, which the description animations/7f80.ini sets
-- up as a standard monster of our own pictures. The wolf's script WOLF turns it for two seconds
-- and then attacks the nearest enemy.
--
-- The case reads the wolf's animation back (Vantorix_CreatureAnimation): its id, the move scale,
-- personal space and ellipse of the description (the ellipse 14 scaled once, to 15), and the text
-- its animation writes, with the family "7000" and its [monster] lines; the fighter has a person's
-- paper-doll animation 5010 of move scale 9, and every creature in view has an animation. When the wolf's
-- first attack starts, its battle cry falls back on the description's list 17, and the mixer
-- holds the howl WOLFHOWL (Vantorix_SoundVoices).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA20'
local WOLF = 'Wolf'
local FIGHTER = 'Fighter'
local WOLF_ANIMATION = 0x7F80
local PERSON_ANIMATION = 0x5010
-- The wolf sees the fighter within 16 AI updates and its round starts at once; 400 frames leave
-- room for the first attack on a loaded machine.
local FRAMES = 400

local described = nil

local function readDescription()
	local id, move, space, ellipse, text = Vantorix_CreatureAnimation(WOLF)
	if id == nil then return nil end
	check(id == WOLF_ANIMATION, string.format('the wolf has the animation %x', id))
	check(move == 11 and space == 3, string.format('the wolf moves %d with personal space %d', move, space))
	check(ellipse == 15, string.format('the wolf\'s ellipse is %d, not 14 scaled once', ellipse))
	check(text:find('animation_type=7000\n', 1, true) ~= nil, 'no family in ' .. text)
	check(text:find('ellipse=15\n', 1, true) ~= nil, 'no scaled ellipse in ' .. text)
	check(text:find('\n[monster]\n', 1, true) ~= nil, 'no [monster] section in ' .. text)
	check(text:find('resref=MWOL\n', 1, true) ~= nil, 'no prefix in ' .. text)
	check(text:find('false_color=0\npath_smooth=1\n', 1, true) ~= nil, 'no monster settings in ' .. text)
	local personId, personMove = Vantorix_CreatureAnimation(FIGHTER)
	check(personId == PERSON_ANIMATION and personMove == 9, 'the fighter has no person\'s animation')
	local creatures, animated = Vantorix_CreatureAnimation()
	check(creatures >= 2 and animated == creatures,
		string.format('%d of the %d creatures in view have an animation', animated, creatures))
	return text
end

local function howling()
	for _, name in ipairs(Vantorix_SoundVoices()) do
		if name == 'WOLFHOWL' then return true end
	end
	return false
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the proving ground did not load')
		return nil
	end
	if described == nil then
		described = readDescription()
		if described == nil then check(frames < 60, 'the wolf was not made in the proving ground') end
		return nil
	end
	if howling() then
		return string.format('the wolf (%x, ellipse 15, family 7000) howled at its first attack by frame %d',
			WOLF_ANIMATION, frames)
	end
	check(frames < FRAMES, 'the wolf never howled: voices ' .. table.concat(Vantorix_SoundVoices(), ','))
	return nil
end)
