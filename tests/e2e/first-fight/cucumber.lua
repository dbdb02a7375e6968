-- The woods' first fight as a newcomer meets it, on the dice of the run's seed (check.cmake plays a
-- fixed list of twenty seeds, one run each): a level-1 character made in creation by clicks (the
-- class by the seed: fighter, mage, cleric or ranger), on Normal difficulty, with the village's
-- hero, who joins her there. The case acts only through posted input at places read from the
-- screen: the creation's panels, then the road to the woods (handWalk.roadToWoods: the view
-- scrolled by the arrow keys to the road's east end, a click there, the woods picked by a click on
-- their picture on the world map and Travel); in the woods the select-all key selects the whole
-- party, and it is sent at the nearest foe in sight by a click on it until none stands.
-- The run ends as soon as the fight is decided: it passes when every foe lies dead and the
-- protagonist lives, and fails with "fell to the woods' first foes" as soon as she falls;
-- check.cmake counts.

dofile(contentPath .. '../harness.lua')
dofile(contentPath .. '../hand_walk.lua')
local NAME = 'Tessa'
local seed, class, arrive = handWalk.newcomer(NAME)
local walk, leader, hpBefore = nil, nil, nil

local function fought(frames)
	local hp = Vantorix_CreatureHitPoints(leader)
	return string.format('the %s %s (seed %d) won the woods\' first fight with %d of %d hit points left at frame %d',
		class.name, NAME, seed, hp, hpBefore, frames)
end

local function play(frames)
	if walk ~= nil then return walk(frames) end
	local party = arrive(frames)
	if party == nil then return nil end
	leader = party.portraits[1].name
	hpBefore = Vantorix_CreatureHitPoints(leader)
	print(string.format('e2e: the %s %s (seed %d) and the hero leave the village for the woods, she with %d hit points',
		class.name, NAME, seed, hpBefore))
	walk = handWalk.steps({
		handWalk.roadToWoods(),
		-- The whole party fights: the select-all key selects her and the hero, and a click on a foe
		-- sends both at it.
		handWalk.selectAll(),
		handWalk.fight(leader, NAME, 'the woods\' first foes', { Wolf = true }),
	}, fought)
	return nil
end

e2e.run(play)
