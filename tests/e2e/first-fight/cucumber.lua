-- The woods' first fight as a newcomer meets it, on dice the case does not fix: a level-1
-- character made in creation by clicks (the class by the run's seed: fighter, mage, cleric or
-- ranger), on Normal difficulty, with the village's hero, who joins her there. The case acts only
-- through posted input at places read from the screen: the creation's panels, the view scrolled by
-- the arrow keys to the road's east end, a click there, the woods picked by a click on their
-- picture on the world map (not on the mark in its middle) and Travel; in the woods a click on her
-- portrait selects her alone, and she is sent at the nearest foe in sight by a click on it until
-- none stands: the hero fights beside her only as the party's AI has him.
-- The run passes when every foe lies dead and the protagonist lives, and fails with "fell to the
-- woods' first foes" when she does not; check.cmake starts the game once a seed and counts.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

dofile(contentPath .. '../hand_walk.lua')
local stack, shown = handWalk.stack, handWalk.shown
local clickable, click = handWalk.clickable, handWalk.click

-- The seed names the class, so that twenty seeds in a row make each class five times.
local CLASSES = { [0] = { id = 2, name = 'fighter' }, [1] = { id = 1, name = 'mage' }, [2] = { id = 3, name = 'cleric' },
	[3] = { id = 12, name = 'ranger' } }
local seed = Vantorix_RandomSeed()
local class = CLASSES[(seed or 0) % 4]
local NAME = 'Tessa'
local panels = handWalk.creationPanels(NAME, { class = class.id, difficulty = 'CHARGEN_DIFFICULTY_3' })

local function on(menu) return Vantorix_IsMenuOnStack(menu) == 1 end
local function partyIn(area)
	if Vantorix_VisibleArea() ~= area or not e2e.worldShown() then return false end
	local party = Vantorix_Party()
	return party ~= nil and #party.portraits > 0 and party.portraits[1].area == area
end

local create = handWalk.creation(panels)
local phase, walk = 'start', nil
local leader, hpBefore = nil, nil

local function fought(frames)
	local hp = Vantorix_CreatureHitPoints(leader)
	return string.format('the %s %s (seed %d) won the woods\' first fight with %d of %d hit points left at frame %d',
		class.name, NAME, seed, hp, hpBefore, frames)
end

local function play(frames)
	if phase == 'walk' then return walk(frames) end
	check(frames < 2400, string.format('still in the %s phase after %d frames (menus: %s)', phase, frames,
		table.concat(stack(), ' ')))
	if phase == 'start' then
		check(seed ~= nil, 'the game names no random seed')
		if shown('START') and clickable('START', 'START_NEW_GAME_BUTTON') then
			click('START', 'START_NEW_GAME_BUTTON')
			phase = 'create'
		end
		return nil
	end
	if phase == 'create' then
		if create(frames) then phase = 'village' end
		return nil
	end
	-- The village: the new character leads, and the hero has joined her.
	local party = handWalk.partyInVillage()
	if party == nil or #party.portraits < 2 then return nil end
	leader = party.portraits[1].name
	hpBefore = Vantorix_CreatureHitPoints(leader)
	check(tonumber(Vantorix_GlobalVariable('GameDifficulty')) == 3, 'the difficulty is '
		.. tostring(Vantorix_GlobalVariable('GameDifficulty')) .. ', not Normal')
	print(string.format('e2e: the %s %s (seed %d) and the hero stand in the village, she with %d hit points',
		class.name, NAME, seed, hpBefore))
	walk = handWalk.steps({
		handWalk.scrollToRoadEnd(),
		handWalk.pointAndClick('a click on the road\'s east end opens the world map', 1500,
			function() return Vantorix_ScreenPoint(handWalk.EDGE.x, handWalk.EDGE.y) end,
			function() return Vantorix_WorldMapShown() == true and on('WORLD_MAP') end),
		-- The woods are picked where their trees are drawn, greener than the parchment around them.
		handWalk.travelByPicture('WOODS', 300, function(r, g, b) return g > r + 16 and g > b + 16 end,
			function() return partyIn('WOODS') end),
		-- She orders herself alone, as a newcomer does who leaves the hero to the party's AI: a click
		-- on her portrait selects her alone; the hero joins the fight only as his script has him.
		{ name = 'a click on her portrait selects her alone', frames = 60,
			start = function() click('PORTRAITS', 'PORTRAIT_0') end,
			done = function()
				local selected = Vantorix_Selection() or {}
				return #selected == 1 and selected[1] == 0
			end },
		handWalk.fight(leader, NAME, 'the woods\' first foes', { Wolf = true }),
	}, fought)
	phase = 'walk'
	return nil
end

e2e.run(play)
