-- The party of the sample adventure, built through the hooks while no new game makes it: the
-- woods and the village load, the premade fighter Brann (sample/creatures/PREMADE1.cre.txt)
-- joins in the woods and the premade mage Ilse (PREMADE2) in the village, the hero joins by his
-- script and the ranger by her dialogue's script action (JoinParty()). Ilse becomes the
-- protagonist; a click on Brann's portrait selects him and shows the woods; Brann leaves the party
-- (as her dialogue lets the ranger leave), a click on the hero's portrait brings the village back,
-- and the party walks through the village's exit region and arrives at the woods' entrance.
-- Vantorix_Party answers the portrait and join orders at each step.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local ENTRANCE = {x = 150, y = 224}
local NEAR = 120

local function party() return Vantorix_Party() end

local function names(entries)
	local list = {}
	for _, entry in ipairs(entries) do list[#list + 1] = entry.name or '-' end
	return table.concat(list, ',')
end

local function member(name)
	for position, entry in ipairs(party().portraits) do
		if entry.name == name then return entry, position end
	end
	return nil
end

local function global(name) return Vantorix_GlobalVariable(name) or 0 end

local steps = {
	{ name = 'the woods load and Brann joins there', frames = 30,
		start = function()
			check(Vantorix_LoadArea('WOODS') == true, 'the woods did not load')
			check(Vantorix_JoinParty('../HERO') == nil, 'a path was taken as a creature name')
			check(Vantorix_JoinParty('NOSUCH') == nil, 'a creature without a file joined')
			check(Vantorix_JoinParty('PREMADE1', ENTRANCE.x + 40, ENTRANCE.y) ~= nil, 'Brann did not join')
		end,
		done = function()
			local brann = member('Brann')
			return brann ~= nil and brann.area == 'WOODS'
		end },
	{ name = 'the village loads, Ilse and the hero join', frames = 300,
		start = function()
			check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
			check(Vantorix_JoinParty('PREMADE2') ~= nil, 'Ilse did not join')
		end,
		done = function() return global('HeroJoined') == 1 and member('Hero') ~= nil end },
	{ name = 'the ranger joins by her dialogue\'s action', frames = 300,
		start = function()
			check(Vantorix_CreatureAction('Ranger', 'JoinParty()', true) == true, 'the ranger is not in the village')
		end,
		done = function() return member('Ranger') ~= nil end },
	{ name = 'the orders are kept', frames = 1,
		done = function()
			local now = party()
			check(#now.portraits == 4, 'the party has ' .. #now.portraits .. ' members: ' .. names(now.portraits))
			check(names(now.portraits) == 'Brann,Ilse,Hero,Ranger', 'the portraits are ' .. names(now.portraits))
			check(now.slots[1].name == 'Brann' and now.slots[5].id == -1, 'the slots are ' .. names(now.slots))
			check(#now.overflow == 0, 'someone waits in the overflow')
			return true
		end },
	{ name = 'Ilse becomes the protagonist', frames = 1,
		done = function()
			local now = Vantorix_Party('protagonist', 'Ilse')
			check(now ~= nil, 'Ilse could not be made the protagonist')
			check(now.slots[1].name == 'Ilse' and now.slots[2].name == 'Brann', 'the slots are ' .. names(now.slots))
			check(now.slots[1].protagonist == true and now.slots[2].protagonist == false, 'Ilse is not the protagonist')
			check(names(now.portraits) == 'Brann,Ilse,Hero,Ranger', 'the portraits moved: ' .. names(now.portraits))
			check(Vantorix_Party('protagonist', 'Nobody') == nil, 'a stranger became the protagonist')
			return true
		end },
	{ name = 'a click on Brann\'s portrait shows the woods', frames = 60,
		start = function() check(Vantorix_Party('select', 'Hero') ~= nil, 'the hero\'s portrait did not answer') end,
		done = function(frames)
			if frames < 5 then return false end
			local now = Vantorix_Party('select', 'Brann')
			local brann = member('Brann')
			return Vantorix_VisibleArea() == 'WOODS' and brann.selected == true and member('Hero').selected == false
		end },
	{ name = 'Brann leaves the party', frames = 60,
		start = function()
			check(Vantorix_CreatureAction('Brann', 'LeaveParty()', true) == true, 'Brann is not in the woods')
		end,
		done = function() return member('Brann') == nil and #party().portraits == 3 end },
	{ name = 'a click on the hero\'s portrait brings the village back', frames = 60,
		start = function() Vantorix_Party('select', 'Hero') end,
		done = function() return Vantorix_VisibleArea() == 'VILLAGE' and member('Hero').selected == true end },
	{ name = 'the party reaches the woods\' entrance', frames = 1500,
		start = function() check(Vantorix_UseRegion('ToWoods') == true, 'the village has no exit to the woods') end,
		done = function()
			if Vantorix_VisibleArea() ~= 'WOODS' then return false end
			for _, entry in ipairs(party().portraits) do
				if entry.area ~= 'WOODS' then return false end
				check(math.abs(entry.x - ENTRANCE.x) <= NEAR and math.abs(entry.y - ENTRANCE.y) <= NEAR,
					string.format('%s arrived at %d, %d', entry.name, entry.x, entry.y))
			end
			return true
		end },
}

local current, startedAt = 1, nil
e2e.run(function(frames)
	local step = steps[current]
	if step == nil then return 'the party was built, chose its protagonist, followed its portraits and travelled' end
	if startedAt == nil then
		startedAt = frames
		if step.start ~= nil then step.start() end
		return nil
	end
	check(frames - startedAt <= step.frames, 'timed out: ' .. step.name)
	if step.done(frames - startedAt) then
		print('e2e: ' .. step.name)
		current, startedAt = current + 1, nil
	end
	return nil
end)
