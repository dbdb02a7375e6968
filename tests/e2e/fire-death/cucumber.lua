-- A death by fire under the real AI driver: the sample's fire range AREA07 makes, on entry, the
-- wizard Pyro (sample/creatures/PYRO.cre.txt), who has memorised the bolt SPWI101 (6 fire damage)
-- twice, and six cells away the hostile Ember (EMBER.cre.txt, 5 hit points, fire resistance 50).
-- His script PYRO casts the bolt at the nearest enemy twice and marks, in the area variable
-- EmberDead, that Ember's death counter "SPRITE_IS_DEADEmber" reads 1. The detailed effect text
-- is on (the option's default), so each hit shows its resisted line.
--
-- The case reads, every frame, Ember's hit points and the new lines of the message log: the first
-- bolt must leave it at 2 (half of 6 resisted) with the resisted line, the second must kill it, the
-- script must see the counter at 1, and the body must stay in the area.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA07'
local EMBER = 'Ember'
-- The script passes come within 16 AI updates, each cast within a few more: 600 frames leave room.
local FRAMES = 600
local RESISTED_LINE = 'Ember: Hit by Pyro for 3 fire damage (3 resisted)'

local startHp = nil
local resistedLine = nil
local halvedAt = nil
-- The lines that name Ember, for a failure's message.
local emberLines = {}

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the fire range did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(EMBER)
	if hp == nil then
		check(startHp == nil and frames < 60, 'Ember was not made in the fire range, or its body left it')
		return nil
	end
	if startHp == nil then startHp = hp end
	local lines = Vantorix_MessageLog()
	for i = 1, #lines do
		if resistedLine == nil and lines[i]:find(RESISTED_LINE, 1, true) then resistedLine = lines[i] end
		if lines[i]:find(EMBER, 1, true) and not emberLines[lines[i]] then
			emberLines[lines[i]] = true
			emberLines[#emberLines + 1] = lines[i]
		end
	end
	if halvedAt == nil and hp == startHp - 3 then halvedAt = frames end
	if hp <= 0 and Vantorix_AreaVariable(AREA, 'EmberDead') == 1 then
		check(halvedAt ~= nil, string.format('Ember went from %d to %d without the halved hit', startHp, hp))
		check(resistedLine ~= nil, 'no resisted damage line was shown: ' .. table.concat(emberLines, ' | '))
		return string.format('Ember fell from %d to %d at frame %d and to %d by frame %d; %q', startHp,
			startHp - 3, halvedAt, hp, frames, resistedLine)
	end
	check(frames < FRAMES, string.format('after %d frames: hit points %d of %d, halved at %s, resisted line %s, EmberDead %s',
		frames, hp, startHp, tostring(halvedAt), tostring(resistedLine),
		tostring(Vantorix_AreaVariable(AREA, 'EmberDead'))))
	return nil
end)
