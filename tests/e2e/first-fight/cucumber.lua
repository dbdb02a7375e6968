-- The woods' first fight as a newcomer meets it, on the dice of the run's seed (check.cmake plays a
-- fixed list of twenty seeds, one run each): a level-1 character made in creation by clicks (the
-- class by the seed: fighter, mage, cleric or ranger), on Normal difficulty, with the village's
-- hero, who joins her there. The creation is played by posted input at places read from the
-- screen. Then the hook arranges the start of the fight: it sends the party from the village to
-- the woods' way in (handWalk.sendPartyTo), where the road and the world map would bring it (the
-- by-hand walks and the death by hand play that road by input); this is no player's input but the
-- case's start state. From the party's arrival on the case acts only through posted input: the
-- select-all key selects the whole party, and it is sent at the nearest foe in sight by a click on
-- it until none stands.
-- The run ends as soon as the fight is decided: it passes when every foe lies dead and the
-- protagonist lives, and fails with "fell to the woods' first foes" as soon as she falls;
-- check.cmake counts.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../hand_walk.lua')
local NAME = 'Tessa'
local seed, class, arrive = handWalk.newcomer(NAME)
-- The woods' way in from the village (sample/areas/WOODS.are.txt: its entrance FromVillage).
local ARRIVAL = '[150.224]'

local walk, arrived, leader, hpBefore = nil, nil, nil, nil

local function fought(frames)
	local hp = Vantorix_CreatureHitPoints(leader)
	return string.format('the %s %s (seed %d) won the woods\' first fight with %d of %d hit points left at frame %d',
		class.name, NAME, seed, hp, hpBefore, frames)
end

local function play(frames)
	if walk ~= nil then return walk(frames) end
	if arrived == nil then
		local party = arrive(frames)
		if party == nil then return nil end
		leader = party.portraits[1].name
		hpBefore = Vantorix_CreatureHitPoints(leader)
		print(string.format('e2e: the %s %s (seed %d) and the hero leave the village for the woods, she with %d hit points',
			class.name, NAME, seed, hpBefore))
		arrived = handWalk.sendPartyTo(party, 'WOODS', ARRIVAL)
		return nil
	end
	if not arrived(frames) then return nil end
	walk = handWalk.steps({
		-- The whole party fights: the select-all key selects her and the hero, and a click on a foe
		-- sends both at it.
		handWalk.selectAll(),
		handWalk.fight(leader, NAME, 'the woods\' first foes', { Wolf = true }),
	}, fought)
	return nil
end

e2e.run(play)
