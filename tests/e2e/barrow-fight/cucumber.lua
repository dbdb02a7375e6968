-- The barrow's fights as a newcomer meets them, on the dice of the run's seed (check.cmake plays a
-- fixed list of twenty seeds, one run each): a level-1 character made in creation by clicks (the
-- class by the run's seed: fighter, mage, cleric or ranger), on Normal difficulty, with the
-- village's hero, who joins her there. The creation is played by posted input at places read from
-- the screen. Then the hook arranges the start of the barrow's fights: it sends the party from the
-- village to the barrow's way in (a script action, LeaveAreaLUA, for each member), as the cave's
-- mouth would at the end of the road through the woods; this is no player's input but the case's
-- start state. From the party's arrival on the case acts only through posted input, as the by-hand
-- walks play the barrow (handWalk.barrowFights): the select-all key selects the whole party, and it
-- is sent by clicks at the skeleton guard and the two bandits until none stands; the rest key rests
-- it if a member is wounded; a walk to the hall's east wall finds the hidden door, a click opens
-- it, and the party is sent at the bandit mage.
-- The run ends as soon as the fights are decided: it passes when the mage lies dead and the
-- protagonist lives, and fails with "fell to" the fight's foes as soon as she falls; check.cmake
-- counts.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../hand_walk.lua')
local NAME = 'Tessa'
local seed, class, arrive = handWalk.newcomer(NAME)
-- The barrow's way in from the woods (sample/areas/BARROW.are.txt: its entrance FromWoods).
local ARRIVAL = '[100.220]'
-- The weapon creation gives each of the four classes (sample/resources/STWEAPON.2da).
local START_WEAPON = 'SWORDS'

local phase, walk, arrived = 'village', nil, nil
local leader, hpBefore = nil, nil

local function fought(frames)
	return string.format('the %s %s (seed %d) won the barrow\'s fights with %d of %d hit points left at frame %d',
		class.name, NAME, seed, Vantorix_CreatureHitPoints(leader), hpBefore, frames)
end

local function play(frames)
	if phase == 'walk' then return walk(frames) end
	if phase == 'village' then
		local party = arrive(frames)
		if party == nil then return nil end
		leader = party.portraits[1].name
		hpBefore = Vantorix_CreatureHitPoints(leader)
		-- Creation armed her with her class's start weapon: bare hands would give every foe a free blow.
		local armed = false
		for _, item in pairs(Vantorix_CreatureItems(leader) or {}) do
			if item == START_WEAPON then armed = true end
		end
		check(armed, 'the new ' .. class.name .. ' carries no ' .. START_WEAPON)
		-- The road through the woods, arranged: every member leaves for the barrow's way in.
		arrived = handWalk.sendPartyTo(party, 'BARROW', ARRIVAL)
		print(string.format('e2e: the %s %s (seed %d) and the hero leave the village for the barrow, she with %d hit points',
			class.name, NAME, seed, hpBefore))
		phase = 'travel'
		return nil
	end
	if phase == 'travel' then
		if not arrived(frames) then return nil end
		walk = handWalk.steps(handWalk.barrowFights(leader, NAME), fought)
		phase = 'walk'
		return nil
	end
end

e2e.run(play)
