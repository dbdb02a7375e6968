-- No dead end after a fireball: a party whose protagonist lives can still be selected and ordered.
-- The case prepares the state through the hook: the proving ground AREA01 is loaded first (the
-- game's master area), then the fire's dead end AREA61 is shown, whose leader FcHero (the
-- protagonist) and five wounded companions join the party, six in all; the hostile caster FcMage
-- is made to cast his fireball at the first companion. It burns all five to death (2 hit points
-- of 20 less 9 on this difficulty), and the bodies of some burn away. Then the player's part, by
-- posted input alone: Space pauses the world, Alt+Return switches to full screen and back, Space
-- resumes it, and the world runs on for a few seconds. The shown area must still be the fire's
-- dead end with the leader in it, a click on his portrait must select him, and a click on the
-- ground must walk him there. When a companion whose body burnt away gave its share of the area's
-- party count back a second time as it left, the living leader's area counted nobody and was
-- unloaded under him: the master area shown with nobody in it, nobody to select or order.

dofile(contentPath .. '../harness.lua')
local check = e2e.check
dofile(contentPath .. '../hand_walk.lua')

local AREA, LEADER, CASTER = 'AREA61', 'FcHero', 'FcMage'
local COMPANIONS = { 'FcFolkA', 'FcFolkB', 'FcFolkC', 'FcFolkD', 'FcFolkE' }
local STATE_DEAD = 0x800
-- Where the leader is sent, on open ground east of where he stands (area pixels).
local GOAL = { x = 110, y = 100 }

local function members() return #((Vantorix_Party() or {}).portraits or {}) end
-- The leader's portrait slot (from 1) and his record of the party table.
local function leader()
	for slot, member in ipairs((Vantorix_Party() or {}).portraits or {}) do
		if member.name == LEADER then return slot, member end
	end
	return nil
end
local function altReturn()
	check(Vantorix_PostKeyEvent('press', 'Left Alt'), 'the Alt press was not queued')
	e2e.key('Return')
	check(Vantorix_PostKeyEvent('release', 'Left Alt'), 'the Alt release was not queued')
end
local function fullScreen() return Vantorix_LuaValue('Vantorix_GetOption(9, 6)') end

local start = nil
local steps = {
	{ name = 'the master area, then the fire\'s dead end shown', frames = 120,
		start = function()
			check(Vantorix_LoadArea('AREA01') == true, 'AREA01 did not load')
			check(Vantorix_LoadArea(AREA) == true, AREA .. ' did not load')
		end,
		done = function(frames, since) return Vantorix_VisibleArea() == AREA and frames - since > 10 end },
	{ name = 'the leader and his five companions join the party', frames = 300,
		start = function()
			check(Vantorix_CreatureAction(LEADER, 'JoinParty()', false) == true, 'the leader was not ordered to join')
			for _, name in ipairs(COMPANIONS) do
				check(Vantorix_CreatureAction(name, 'JoinParty()', false) == true, name .. ' was not ordered to join')
			end
		end,
		done = function()
			if members() < 6 then return false end
			check(Vantorix_Party('protagonist', LEADER) ~= nil, 'the leader could not be made the protagonist')
			return true
		end },
	{ name = 'the fireball burns the five to death', frames = 900,
		start = function()
			check(Vantorix_CreatureAction(CASTER, 'ReallyForceSpellRES("SPFIREB","FcFolkA")', false) == true,
				'the caster was not ordered to cast')
		end,
		done = function(frames, since)
			-- Each lies dead, or has burnt away.
			if frames - since < 3 then return false end
			for _, name in ipairs(COMPANIONS) do
				local state = Vantorix_CreatureState(name)
				if state ~= nil and bit32.band(state, STATE_DEAD) == 0 then return false end
			end
			return true
		end,
		report = function(title)
			print('e2e: ' .. title .. ', with the party of ' .. members() .. ', paused ' .. tostring(Vantorix_WorldPaused()))
			for _, line in ipairs(Vantorix_MessageLog() or {}) do print('e2e:   log: ' .. line) end
			for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
				print(string.format('e2e:   %s at %d, %d: %d hit points, state %x, action %d', c.name, c.x, c.y, c.hp, c.state,
					c.action))
			end
		end },
	{ name = 'Space pauses the world', frames = 60, start = function() e2e.key('space') end,
		done = function() return Vantorix_WorldPaused() == true end },
	{ name = 'Alt+Return switches to full screen', frames = 60, start = altReturn,
		done = function(frames, since) return frames - since > 10 and fullScreen() == '1' end },
	{ name = 'Alt+Return switches back to the window', frames = 60, start = altReturn,
		done = function(frames, since) return frames - since > 10 and fullScreen() == '0' end },
	{ name = 'Space resumes the world, which runs on', frames = 300,
		start = function() e2e.key('space') end,
		done = function(frames, since)
			if Vantorix_WorldPaused() ~= false then return false end
			start = start or Vantorix_WorldTime()
			return Vantorix_WorldTime() - start > 60
		end },
	{ name = 'the fire\'s dead end is still shown, the leader in it', frames = 1,
		done = function()
			check(Vantorix_VisibleArea() == AREA, 'the world shows ' .. tostring(Vantorix_VisibleArea()) .. ', not ' .. AREA)
			check(e2e.worldShown(), 'the world has lost its bars')
			local _, member = leader()
			check(member ~= nil and member.area == AREA, 'the leader stands in ' .. tostring(member and member.area))
			return true
		end },
	{ name = 'a click on his portrait selects him', frames = 120,
		start = function()
			local x, y, w, h = Vantorix_ItemRect('PORTRAIT_' .. (leader() - 1))
			check(x ~= nil, 'no portrait is shown')
			-- Nobody selected first: the click alone must select him.
			e2e.key('0')
			handWalk.clickAt(x + math.floor(w / 2), y + math.floor(h / 2))
		end,
		done = function()
			local selected = Vantorix_Selection() or {}
			return #selected == 1 and selected[1] == leader() - 1
		end },
	handWalk.pointAndClick('a click on the ground walks him there', 600,
		function() return Vantorix_ScreenPoint(GOAL.x, GOAL.y) end,
		function()
			local _, member = leader()
			return math.abs(member.x - GOAL.x) < 24 and math.abs(member.y - GOAL.y) < 24
		end),
}

e2e.run(e2e.steps(steps, function()
	return 'after the fireball burnt five of six to death, a pause and two switches of the screen, the leader stood in ' .. AREA ..
		', was selected by his portrait and walked where the ground was clicked'
end))
