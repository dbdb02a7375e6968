-- A creature killed by damage runs its death: in the sample's landing AREA23 the slayer
-- (sample/creatures/SLAYERK.cre.txt, of the party's side, with a sword) joins the party by his
-- script and attacks his quarry (QUARRYK: hostile, 1 hit point, worth 300 experience, carrying
-- the ring RING01). The sword's blow kills the quarry; then
--   - his script's death trigger (Die()) fires and sets the global QUARRYDIED;
--   - his state word holds the dead bit 0x800;
--   - his ring lies in a ground pile of the landing (Vantorix_AreaPiles);
--   - the slayer, the party's one member, has his 300 experience (statistic 44).
-- A blow that misses comes again each round; 900 frames leave room for several.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local LANDING = 'AREA23'
local SLAYER, QUARRY = 'Slayer', 'Quarry'
local RING = 'RING01'
local XP = 44
local WORTH = 300
local STATE_DEAD = 0x800
local FRAMES = 900

local function pileWith(item)
	for _, pile in ipairs(Vantorix_AreaPiles() or {}) do
		for _, name in ipairs(pile.items) do
			if name == item then return pile end
		end
	end
	return nil
end

e2e.run(function(frames)
	if frames == 1 then
		check(Vantorix_AreaPiles() == nil, 'ground piles were answered without a visible area')
		check(Vantorix_LoadArea(LANDING) == true, 'the landing did not load')
		check(#Vantorix_AreaPiles() == 0, 'the landing holds a ground pile before anyone died')
		return nil
	end
	local died = Vantorix_GlobalVariable('QUARRYDIED')
	local state = Vantorix_CreatureState(QUARRY)
	local pile = pileWith(RING)
	check(frames < FRAMES, string.format('after %d frames: QUARRYDIED %s, the quarry\'s hit points %s and state %s, '
		.. 'a pile with the ring %s, the slayer\'s experience %s', frames, tostring(died),
		tostring(Vantorix_CreatureHitPoints(QUARRY)), tostring(state), tostring(pile ~= nil),
		tostring(Vantorix_CreatureStat(SLAYER, XP))))
	if died == nil then return nil end
	check(died == 1, string.format('QUARRYDIED reads %d', died))
	check(state ~= nil and bit32.band(state, STATE_DEAD) ~= 0,
		string.format('the quarry\'s state is %s, without the dead bit', tostring(state)))
	-- What he carried lies on the ground; the slayer's share of his worth is all of it.
	if pile == nil or Vantorix_CreatureStat(SLAYER, XP) == 0 then return nil end
	check(Vantorix_CreatureStat(SLAYER, XP) == WORTH, string.format('the slayer has %d experience, not %d',
		Vantorix_CreatureStat(SLAYER, XP), WORTH))
	return string.format('the quarry died by frame %d: his death trigger set QUARRYDIED, his ring lies in a '
		.. 'ground pile at %d, %d and the slayer earned his %d experience', frames, pile.x, pile.y, WORTH)
end)
