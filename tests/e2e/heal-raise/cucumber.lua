-- Healing with a cure, then raising the dead, under the real AI driver: the sample's chapel AREA12
-- makes, on entry, the knight (sample/creatures/KNIGHTR.cre.txt, 30 hit points of 40, a potion of
-- cure wounds POTCURR in her first quick-item slot and a scroll of raise dead SCRLRSR in her pack)
-- and beside her the hostile cultist (CULTISTR.cre.txt, 1 hit point). His script casts the
-- lingering venom SPPOISR at her (1 point a second for 60 seconds); her script KNIGHTR has her join
-- the party, fight back with her fists once poisoned, and read the scroll over the cultist once he
-- lies dead.
--
-- The case waits for her first loss to the poison and for her script to have marked it, then
-- presses her potion on the action bar
-- (Vantorix_ReadyQuickItem): she drinks, her hit points rise by the potion's 20 (within her
-- maximum), the poisoned bit (0x4000) of her state clears and no more are lost for a good while
-- after. Meanwhile she slays the cultist (his dead bit, 0x800) and raises him: the case reads him
-- standing again with 1 hit point and without the dead bit.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local AREA = 'AREA12'
local KNIGHT = 'Knight'
local CULTIST = 'Cultist'
local POISONED = 0x4000
local DEAD = 0x800
local HEAL = 20
local MAXIMUM = 40
-- How long the case watches after the drink for one more loss: a poison a second would have
-- taken three by then.
local QUIET_TICKS = 45
-- Script passes within 16 AI updates, a round of fists (100 AI updates, one every second frame),
-- the drink and the reading of the scroll (a round each at most): 1500 frames leave room for all.
local FRAMES = 1500

local firstLossHp = nil
local pressed = false
local drunkAt = nil
local drunkHp = nil
local sawDead = false
local raised = false
local lastHp = nil

local function has(state, bit) return state ~= nil and bit32.band(state, bit) ~= 0 end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_LoadArea(AREA) == true, 'the chapel did not load')
		return nil
	end
	local hp = Vantorix_CreatureHitPoints(KNIGHT)
	local now = Vantorix_WorldTime()
	local state = Vantorix_CreatureState(KNIGHT)
	local cultistHp = Vantorix_CreatureHitPoints(CULTIST)
	local cultistState = Vantorix_CreatureState(CULTIST)
	check(frames < FRAMES, string.format('after %d frames: knight %s hit points, state %s, drunk at %s; '
		.. 'cultist %s hit points, state %s, seen dead %s; KnightPoisoned %s, CultistRaised %s', frames, tostring(hp),
		tostring(state), tostring(drunkAt), tostring(cultistHp), tostring(cultistState), tostring(sawDead),
		tostring(Vantorix_AreaVariable(AREA, 'KnightPoisoned')), tostring(Vantorix_AreaVariable(AREA, 'CultistRaised'))))
	if hp == nil or cultistHp == nil then
		check(frames < 60, 'the knight and the cultist were not made in the chapel')
		return nil
	end
	if has(cultistState, DEAD) then sawDead = true end
	if sawDead and not has(cultistState, DEAD) and not raised then
		check(cultistHp == 1, string.format('the raised cultist has %d hit points, not 1', cultistHp))
		check(Vantorix_AreaVariable(AREA, 'CultistRaised') == 1, 'the cultist rose without the scroll')
		raised = true
	end

	if firstLossHp == nil then
		-- Before the poison takes its first point she has all 30.
		if hp == 30 then return nil end
		check(has(state, POISONED), string.format('the knight lost hit points (30 to %d) without the poison', hp))
		firstLossHp = hp
		return nil
	end
	if not pressed then
		-- Once her script has seen the poison (and so fights back) the press orders the drink;
		-- she joined the party by her first script pass.
		if Vantorix_AreaVariable(AREA, 'KnightPoisoned') ~= 1 then return nil end
		check(Vantorix_ReadyQuickItem(KNIGHT, 0) == true, 'the knight is not a party member')
		pressed = true
		return nil
	end
	if drunkAt == nil then
		-- Until the drink the poison may take a point or two more.
		if hp <= firstLossHp then
			lastHp = hp
			return nil
		end
		drunkAt = now
		drunkHp = hp
		check(hp == math.min((lastHp or firstLossHp) + HEAL, MAXIMUM), string.format(
			'the cure took the knight from %d to %d hit points', lastHp or firstLossHp, hp))
		check(not has(state, POISONED), string.format('the knight is still poisoned after the cure (state %d)', state))
		local name = Vantorix_QuickItem(KNIGHT, 0)
		check(name == nil, string.format('the potion is still in her quick-item slot (%s)', tostring(name)))
		return nil
	end
	check(hp >= drunkHp, string.format('the knight lost hit points at tick %d after the cure: %d to %d', now, drunkHp, hp))
	check(not has(state, POISONED), string.format('the knight was poisoned again at tick %d', now))
	if now - drunkAt < QUIET_TICKS or not raised then return nil end
	return string.format('poisoned down to %d, the cure took the knight to %d at tick %d and nothing was lost '
		.. 'in the %d ticks after; the slain cultist rose with 1 hit point', firstLossHp, drunkHp, drunkAt, now - drunkAt)
end)
