-- The sample adventure's quest played through by script, before any of its screens exists. The
-- village (sample/areas/VILLAGE.are.txt) makes the hero, whose script has him join the party as
-- the proving grounds' people join; the case then gives him orders as script actions
-- (Vantorix_CreatureAction), chooses dialogue replies as clicks on them do (Vantorix_DialogReply)
-- and sends the party through travel regions as a click on them does (Vantorix_UseRegion).
--
-- The hero and the ranger are fighters of the first level as the class tables make them
-- (sample/creatures/HERO.cre.txt, RANGER.cre.txt), and the fights are the whole party's: each
-- attack order goes to every living member, and a party a fight left wounded rests before the
-- next. The fights are won or lost on the dice: the run fixes "Random Seed" (setup.cmake), and
-- under the automation hook the view's scrolling, the fades and the mix run on frames, so that a
-- run takes the same frames on a loaded machine as on a quiet one.
--
-- The walk: the hero's action bar (his quick potion drunk by a click on its button, an
-- apprentice's spell list paged and her three spells memorised again in her mage book, the last potion dragged between pack slots), the elder's quest reply (SampleQuest 1, the gate key), the ranger joins through her
-- dialogue and memorises her two priest spells again in her priest book, the party leaves for the woods through the road's exit, the wolves die, the gate
-- opens with the key, the scout on the path shoots and dies, a boar and a bear stand by the cave,
-- the cave leads into the barrow (where the bandit with the bow shoots too), the
-- skeleton guard falls, the hidden door is found and opened, the bandits and the mage die, the mage's sequencer scroll and, from
-- the broken chest, the lantern are taken, the party walks back to the village, where the apprentice
-- joins once more to read the scroll and fill its sequencer, and hands the lantern over: SampleQuest 2, experience and gold risen, the lantern
-- gone from the party. The journal holds the quest open once it is given and its end once it is
-- done; the world map shows the woods visited once the party is there.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local HERO = 'Hero'
local RANGER = 'Ranger'
local XP = 44
local LEVEL = 34

local function partyHas(item)
	for _, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
		if name == item then return true end
	end
	for _, name in pairs(Vantorix_CreatureItems(RANGER) or {}) do
		if name == item then return true end
	end
	return false
end

local function global(name) return Vantorix_GlobalVariable(name) or 0 end

-- The journal entry of that string reference, in whichever chapter.
local function journalEntry(strref)
	for _, chapter in ipairs(Vantorix_Journal()) do
		for _, entry in ipairs(chapter.entries) do
			if entry.strref == strref then return entry end
		end
	end
	return nil
end

-- Orders the hero; the area must be visible and he in it.
local function order(actions, clear)
	check(Vantorix_CreatureAction(HERO, actions, clear) == true, 'the hero is not in ' .. tostring(Vantorix_VisibleArea()))
end
-- The same order for every living member of the party, as a click with the whole party selected
-- gives it: the fights are the whole party's.
local function orderParty(actions, clear)
	for _, member in ipairs(Vantorix_Party().portraits) do
		local hp = Vantorix_CreatureHitPoints(member.name)
		if hp ~= nil and hp > 0 then
			check(Vantorix_CreatureAction(member.name, actions, clear) == true, member.name .. ' is not in ' ..
				tostring(Vantorix_VisibleArea()))
		end
	end
end

-- A conversation in that dialogue's state, waiting for a reply: the reply is chosen.
local function reply(dialog, state, index)
	local name, shown, waiting = Vantorix_Dialog()
	if name ~= dialog or shown ~= state or not waiting then return false end
	check(Vantorix_DialogReply(index) == true, string.format('%s state %d has no reply %d', dialog, state, index))
	return true
end
-- The same through the conversation's menu: the reply of that text among the choices it shows
-- (Vantorix_DialogChoices) is clicked as the menu clicks it.
local function choose(dialog, state, text)
	local name, shown, waiting = Vantorix_Dialog()
	if name ~= dialog or shown ~= state or not waiting then return false end
	local texts = {}
	for _, choice in ipairs(Vantorix_DialogChoices()) do
		if choice.text:find(text, 1, true) then
			Vantorix_LuaValue('worldScreen:OnDialogReplyClick(' .. choice.marker .. ')')
			return true
		end
		texts[#texts + 1] = choice.text
	end
	check(#texts == 0, string.format('%s state %d offers no reply "%s" among: %s', dialog, state, text,
		table.concat(texts, ' | ')))
	return false
end

-- The village's sounds (Vantorix_SoundVoices, Vantorix_SoundLevels). The listener stands at the
-- view's centre; the village fits the window, so the case zooms in and scrolls the view to the
-- well's corner and across the village, then zooms back out.
local WELL_NEAR = '[478.208]'
local WELL_FAR = '[1000.700]'
local function soundEntry(name)
	local voices, ducks = Vantorix_SoundVoices()
	for _, entry in ipairs(voices or {}) do
		if entry.name == name then return entry, ducks end
	end
	return nil, ducks
end
-- The well hum's channel and that channel's level before the elder speaks; whether his spoken
-- greeting (ELDERHI) was heard holding a duck count, and the level the hum had meanwhile.
local humChannel, humLevel, greetingDucked, duckedLevel = nil, nil, false, nil
local function listenToGreeting()
	local greeting, ducks = soundEntry('ELDERHI')
	if greeting ~= nil and not greeting.waiting and ducks > 0 then
		greetingDucked = true
		duckedLevel = Vantorix_SoundLevels()[humChannel + 1]
	end
end
local function viewTo(point)
	order('MoveViewPoint(' .. point .. ',40)', true)
end
local soundSteps = {
	{ name = 'the well hums by the view', frames = 300,
		start = function()
			check(Vantorix_AreaZoom(0.5) ~= false, 'the village cannot be zoomed')
			viewTo(WELL_NEAR)
		end,
		done = function()
			local hum = soundEntry('WELLHUM')
			if hum == nil or hum.waiting or hum.rangeVolume ~= 100 then return false end
			check(hum.looping == 1 and not hum.threeD, 'the well\'s hum is no flat loop')
			humChannel, humLevel = hum.channel, Vantorix_SoundLevels()[hum.channel + 1]
			print(string.format('e2e: the well hums on channel %d at level %d, range volume 100, volume %s', humChannel,
				humLevel, tostring(hum.volume)))
			-- Near the well its voice plays at its channel's full level.
			check(humLevel > 0 and hum.volume == humLevel, string.format('the hum plays at %s, not its channel\'s %d',
				tostring(hum.volume), humLevel))
			return true
		end },
	{ name = 'the hum is out of earshot across the village', frames = 300,
		start = function() viewTo(WELL_FAR) end,
		done = function()
			local hum = soundEntry('WELLHUM')
			check(hum ~= nil, 'the well\'s hum is gone from the mixer\'s loops')
			-- Out of earshot the loop is parked: no voice plays it.
			return hum.rangeVolume == 0 and hum.volume == nil
		end },
	{ name = 'the view is whole again', frames = 60,
		start = function() Vantorix_AreaZoom(1) end,
		done = function()
			local hum = soundEntry('WELLHUM')
			return hum ~= nil and hum.rangeVolume > 0
		end },
}

-- The party from the keyboard and the wheel, once the ranger has joined: the portrait keys of
-- the sample's bindings (keys.lua: 1 and 2 the first two portraits, 0 everybody) select one member
-- each, and the wheel turned away from the player zooms the view in a step.
local function selection()
	local slots = Vantorix_Selection() or {}
	table.sort(slots)
	return table.concat(slots, ' ')
end
local zoomBefore = nil
local keySteps = {
	{ name = 'the second portrait key selects the ranger alone', frames = 60,
		start = function() e2e.key('2') end,
		done = function() return selection() == '1' end },
	{ name = 'the first portrait key selects the hero alone', frames = 60,
		start = function() e2e.key('1') end,
		done = function() return selection() == '0' end },
	{ name = 'the select-all key selects both', frames = 60,
		start = function() e2e.key('0') end,
		done = function() return selection() == '0 1' end },
	{ name = 'the wheel zooms the view in', frames = 60,
		start = function()
			zoomBefore = Vantorix_AreaZoom(1)
			check(Vantorix_PostMouseEvent('move', 512, 300), 'the move was not queued')
			check(Vantorix_PostMouseEvent('wheel', 512, 300, 1), 'the wheel was not queued')
		end,
		done = function()
			local zoom = Vantorix_AreaZoom()
			if zoom == zoomBefore then return false end
			check(math.abs(zoom - (zoomBefore - 0.05)) < 0.001, string.format('the wheel zoomed from %s to %s',
				tostring(zoomBefore), tostring(zoom)))
			Vantorix_AreaZoom(1)
			return true
		end },
}

local startGold, startXp = nil, nil
local shrineHp, shrineMost = nil, nil
-- What the store visits leave for later steps: the shop's prices of what it bought, the gold
-- the party brought to the inn.
local storeVisits = {}
-- The save the walk ends with, and the gold it holds.
local SAVE = '000000001-Village'
local savedGold, savedXp = nil, nil
-- Where the chicken stood when the village was first shown.
local chickenFrom = nil
-- Whether the full pack was tried with the short sword.
local packTried = nil
-- The frame of the last blow at the chest's lock.
local bashes = 0
-- The world time the bound clock read when the village was first shown.
local boundTimeFrom = nil
-- The hero's level and items as he is exported, which his character file brings into a new game.
local exportedLevel, exportedItems = nil, nil

-- The view of an area: a frame is kept and read back on a grid of points, and a screenshot is
-- asked for. The frame must show the area's tiles, not a blank one: at least 8 colours, and no
-- colour on more than half of the points.
local function look(area)
	local kept = nil
	return { name = 'the ' .. area .. ' is drawn', frames = 30,
		start = function()
			check(Vantorix_VisibleArea() == area, 'the visible area is ' .. tostring(Vantorix_VisibleArea()))
			Vantorix_CaptureFrame()
		end,
		done = function(frames)
			if kept == nil then
				kept = frames
				return false
			end
			if frames < kept + 2 then return false end
			check(Vantorix_Screenshot() == true, 'the screenshot request was refused')
			local counts, colours, points, most, common = {}, 0, 0, 0, 0
			for y = 4, 767, 16 do
				for x = 4, 1023, 16 do
					local r, g, b = Vantorix_ReadPixel(x, y)
					check(r ~= nil, string.format('no pixel at %d, %d of the kept frame', x, y))
					local key = r * 65536 + g * 256 + b
					if counts[key] == nil then colours = colours + 1 end
					counts[key] = (counts[key] or 0) + 1
					if counts[key] > most then most, common = counts[key], key end
					points = points + 1
				end
			end
			check(colours >= 8, string.format('the %s shows %d colours', area, colours))
			check(most * 2 <= points, string.format('one colour (%06x) covers %d of %d points of the %s', common, most,
				points, area))
			print(string.format('e2e: the %s shows %d colours, the most common on %d of %d points', area, colours,
				most, points))
			return true
		end }
end

-- The party attacks an enemy, as a player clicks on one, and another each time one falls (an
-- attack goes on round after round until its target is dead; given again it would start over).
-- The nearest enemy may be a corpse, which refuses the attack, so while no one falls the order
-- goes in turn to the nearest, the last attacker, the second and the third nearest enemy, and
-- then to the nearest foe still standing, whom the hero walks up to first: with corpses enough
-- nearer than the last foe (the barrow's guard, a bandit, a beetle that followed the party from
-- the woods) none of the first four names him. The fight is over when the death counter of the
-- foes' script name reaches the number. walkUp sends the party first at the nearest foe standing,
-- for a foe out of the party's sight in the dark is no nearest enemy it could name.
local TARGETS = { 'NearestEnemyOf(Myself)', 'LastAttackerOf(Myself)', 'SecondNearestEnemyOf(Myself)',
	'ThirdNearestEnemyOf(Myself)' }
local STATE_DEAD = 0x800
-- The hero's blows and attacks so far in the message log: while they grow, he is fighting.
local function blows()
	local count = 0
	for _, line in pairs(Vantorix_MessageLog() or {}) do
		if line:find('Hit by Ardan', 1, true) or line:find('Ardan: Attacks', 1, true) then count = count + 1 end
	end
	return count
end

-- The order that sends the hero at the living creature of that script name nearest to him; nil
-- when none stands.
local function atNearestStanding(name)
	local hero, nearest, best = nil, nil, nil
	local living = {}
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.name == HERO then
			hero = c
		elseif c.name == name and bit32.band(c.state, STATE_DEAD) == 0 then
			living[#living + 1] = c
		end
	end
	if hero == nil then return nil end
	for _, c in ipairs(living) do
		local d = (c.x - hero.x) ^ 2 + (c.y - hero.y) ^ 2
		if best == nil or d < best then nearest, best = c, d end
	end
	if nearest == nil then return nil end
	return string.format('MoveToPoint([%d.%d])\nAttack(NearestEnemyOf(Myself))', nearest.x, nearest.y)
end

-- Every creature of the visible area in one line each: name, handle, place, hit points, state,
-- sequence, current action and its target, the handle it attacks, whether it walks. A fight
-- step that times out prints them, so that its log says who was left and what each was doing.
local function creatures(title)
	print(string.format('e2e: %s', title))
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		print(string.format('e2e:   %-14s id %d at %d,%d hp %d state %x seq %d action %d on %d target %d%s', c.name,
			c.id, c.x, c.y, c.hp, c.state, c.sequence, c.action, c.actionTarget, c.target,
			c.walking ~= 0 and ' walking' or ''))
	end
end

local function fight(counter, dead, walkUp)
	local foe = string.gsub(counter, '^SPRITE_IS_DEAD', '')
	local seen, since, turn, struck = nil, 0, walkUp and #TARGETS or 0, 0
	return function(frames)
		local now = global(counter)
		if frames - since > 150 and blows() ~= struck then
			-- Still fighting: leave him to it.
			since, struck = frames, blows()
		elseif now ~= seen or frames - since > 150 then
			seen, since, struck = now, frames, blows()
			if now < dead then
				local slot = turn % (#TARGETS + 1) + 1
				local attack = TARGETS[slot] ~= nil and 'Attack(' .. TARGETS[slot] .. ')' or atNearestStanding(foe)
				if TARGETS[slot] == nil and attack ~= nil then
					print(string.format('e2e: at frame %d the hero goes at the nearest %s standing: %s', frames, foe,
						string.gsub(attack, '\n', ' then ')))
				end
				orderParty(attack or ('Attack(' .. TARGETS[1] .. ')'), true)
				turn = turn + 1
			end
		end
		return now >= dead
	end
end

-- A party that a fight left wounded rests eight hours where it stands, as the rest key rests it,
-- once the game lets it (not while the fight is recent): every wounded member heals. With nobody
-- wounded it does not rest, nor with foes in sight (the game refuses the rest for them: they are
-- fought first), and the step says so.
local function restWounded(where)
	-- The string reference of the rest's refusal while enemies are near.
	local REST_REFUSED_ENEMIES = 0xF00375
	local wounded, restedAt = nil, nil
	return { name = 'the party rests ' .. where .. ' if a member is wounded', frames = 1800,
		start = function()
			wounded, restedAt = {}, nil
			for _, member in ipairs(Vantorix_Party().portraits) do
				local hp, most = Vantorix_CreatureHitPoints(member.name), Vantorix_CreatureStat(member.name, 1)
				if hp ~= nil and hp > 0 and hp < most then wounded[#wounded + 1] = { name = member.name, hp = hp } end
			end
		end,
		done = function(frames)
			if #wounded == 0 then
				print('e2e: nobody is wounded ' .. where .. ': the party does not rest')
				return true
			end
			if restedAt == nil then
				local can, why = Vantorix_CanRest(false)
				if not can and why == REST_REFUSED_ENEMIES then
					print('e2e: foes are in sight ' .. where .. ': the party does not rest')
					return true
				end
				if not can then return false end
				check(Vantorix_RestParty(1, false, 0) == true, 'the rest did not happen')
				restedAt = frames
				return false
			end
			-- A dream shown on the way is closed.
			if Vantorix_ChapterText() ~= '' then Vantorix_ChapterText(true) end
			-- The rest's healing reaches the members over the next updates.
			local healed = {}
			for _, member in ipairs(wounded) do
				local now = Vantorix_CreatureHitPoints(member.name)
				if now <= member.hp then return false end
				healed[#healed + 1] = string.format('%s from %d to %d', member.name, member.hp, now)
			end
			print(string.format('e2e: the party rested %s: %s, %d frames after the rest', where,
				table.concat(healed, ', '), frames - restedAt))
			return true
		end }
end

-- The music (Vantorix_MusicState): rows of sample/resources/SongList.2da. A song counts as playing
-- once its section is heard, which is at a section's end when the song before it goes on to it.
local MUSIC_VILLAGE = 1
local MUSIC_WOODS = 2
local MUSIC_BATTLE = 4
-- The battle song, noted whenever it plays, so that the woods' song after it is its hand-back;
-- the music volume 50 of setup.cmake, which the options' slider shows at position 20
-- (50 x 39 / 100 + 1) and the library plays at 50 x 32767 / 100.
local MUSIC_VOLUME_50 = 16383
local battleSongHeard = false
local function noteBattleSong()
	local song, section = Vantorix_MusicState()
	if song == MUSIC_BATTLE and section ~= nil and section >= 0 then battleSongHeard = true end
end
local function songPlays(...)
	local wanted = { ... }
	return function()
		local song, section, _, volume = Vantorix_MusicState()
		for _, one in ipairs(wanted) do
			if song == one and section ~= nil and section >= 0 and volume > 0 then return true end
		end
		return false
	end
end

-- The creatures' sequence sounds (sample/animations/7f80.ini and 5000.ini): every sound a voice
-- plays is noted, frame by frame, so that a step after each fight can ask for the wolves' attack
-- and death sounds and the swings of the men in clothes (the bandits and the hero). The heavy
-- blades fell them at a blow, so the hurt cries are left to the creatures-drawn case, and a bandit
-- may fall out of the listener's earshot in the dark barrow, so his death cry is not asked for. The bandit mage's potion of
-- mirror images is noted the same way, as the mirror-image run (opcode 159) on him.
local heard = {}
-- The archers (the woods' scout, the barrow's bandit with the bow) shoot their arrows: the names
-- of the creatures seen in the shooting sequence, noted every frame.
local SEQ_SHOOT = 8
local shooters = {}
local function noteShooters()
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.sequence == SEQ_SHOOT and bit32.band(c.state, STATE_DEAD) == 0 then shooters[c.name] = true end
	end
end
local mageMirrored = false
local function listen()
	for _, voice in ipairs(Vantorix_SoundVoices() or {}) do
		if voice.name ~= nil then heard[voice.name] = true end
	end
	if Vantorix_VisibleArea() == 'BARROW' then
		for _, opcode in ipairs(Vantorix_CreatureEffects('BanditMage') or {}) do
			if opcode == 159 then mageMirrored = true end
		end
	end
end

-- Blood and sparkles: the names of the creatures seen with a blood gush playing on them (their
-- hits and their deaths bleed), and whether sparkle clusters stood in the barrow once the bandit
-- mage had cast (his fireball bursts into orange sparkles about whom it strikes), noted every frame.
local SPRITE_EFFECT_BLOOD = 0
local bled = {}
local mageSparkled = false
local function noteBloodAndSparkles()
	for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
		if c.spriteEffect == SPRITE_EFFECT_BLOOD then bled[c.name] = true end
	end
	if not mageSparkled and Vantorix_VisibleArea() == 'BARROW' and
		(Vantorix_AreaVariable('BARROW', 'MageCast') or 0) >= 1 and (Vantorix_AreaObjectCount('sparkles') or 0) > 0 then
		mageSparkled = true
	end
end
local bloodSteps = {
	{ name = 'the wolves bled', frames = 1,
		done = function()
			check(bled.Wolf, 'no wolf was seen bleeding')
			return true
		end },
	{ name = 'the bandits bled', frames = 1,
		done = function()
			check(bled.Bandit, 'no bandit was seen bleeding')
			return true
		end },
	{ name = 'the bandit mage\'s fireball sparkled', frames = 1,
		done = function()
			check(mageSparkled, 'no sparkles burst in the barrow after the mage cast')
			return true
		end },
}

-- The fire trap before the lantern's chest (sample/areas/BARROW.are.txt): an armed area projectile
-- (object type 0x50) lying in the barrow as the party enters, gone once it has burst on them. The
-- chest's basher strikes from within reach of it, short of the trap, so the hero steps on it.
local TYPE_AREA_PROJECTILE = 0x50
local trapSteps = {
	{ name = 'the fire trap lies armed before the chest', frames = 60,
		done = function() return Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE) == 1 end },
	{ name = 'the fire trap has burst', frames = 600,
		start = function() order('MoveToPoint([454.322])', true) end,
		done = function() return Vantorix_AreaObjectCount(TYPE_AREA_PROJECTILE) == 0 end },
}

local function heardAll(names)
	local missing = {}
	for _, name in ipairs(names) do
		if not heard[name] then missing[#missing + 1] = name end
	end
	check(#missing == 0, 'not heard: ' .. table.concat(missing, ', '))
	return true
end

-- The character record (menu RECORD of sample/resources/UI.menu): opening it rebuilds the
-- leading party member's entry characters[id], which the panel reads; a click on its clothes
-- button (found by its name, clicked at its centre) steps the major colour to the next entry of
-- the hue-sorted list, and the entry's "colors" follows.
local recordBefore, recordClicked
local function recordEntry() return id ~= nil and characters ~= nil and characters[id] or nil end
local recordSteps = {
	{ name = 'the record panel reads a party member', frames = 30,
		start = function()
			Vantorix_PushMenu('RECORD')
			check(Vantorix_IsMenuOnStack('RECORD'), 'the record panel did not open')
		end,
		done = function(frames)
			local e = recordEntry()
			if e == nil then return false end
			check(type(e.name) == 'string' and #e.name > 0, 'the record has no name')
			local hp = e.HP.current
			check(hp == Vantorix_CreatureHitPoints(HERO) or hp == Vantorix_CreatureHitPoints(RANGER),
				'the record\'s hit points ' .. tostring(hp) .. ' are no party member\'s')
			check(type(e.attr.str.current) == 'number' and type(e.THAC0.current) == 'number',
				'the record has no strength or THAC0')
			check(e.equipment ~= nil and e.equipment.weapon0 ~= nil, 'the record has no weapon slot')
			check(type(e.colors.major) == 'number', 'the record has no clothes colour')
			recordBefore = e.colors.major
			return frames >= 3
		end },
	{ name = 'the record\'s clothes button recolours the member', frames = 30,
		done = function(frames)
			if not recordClicked then
				Vantorix_ClickItem(Vantorix_FindUIItemByName('RECORD_MAJOR_BUTTON'))
				recordClicked = true
				return false
			end
			local major = recordEntry().colors.major
			if major == recordBefore then return false end
			-- A click moves a seventh of the 126 clothes colours on (19, which shares no factor with 126); a colour
			-- of none of them (-1) goes to the first.
			local expected = recordBefore < 0 and 0 or (recordBefore + 19) % 126
			check(major == expected, string.format('the clothes colour went from %d to %d', recordBefore, major))
			Vantorix_PopMenu('RECORD')
			return true
		end },
}

-- The character record screen (menu CHARACTER and its panels in sample/resources/UI.menu): the
-- left panel's record button opens it on the hero over the paused world, his figures shown
-- through updateAttrTable's table attrTable; the ranger's portrait turns it to her, and on her
-- customise panel's script panel the sample's party script "Watchful" (SWATCH) is chosen and
-- confirmed. Opened again, the script panel stands on it. Once the record is closed the world
-- runs again and her new script keeps watch: it sets the global SampleWatchKept.
local function button(name) Vantorix_ClickItem(Vantorix_FindUIItemByName(name)) end
local function member(index) return Vantorix_Party().portraits[index] end
-- Each button of a step is clicked once (a click waits for the next frames).
local watchRow, clicked, heroName = nil, {}, nil
local function clickOnce(name)
	if clicked[name] then return end
	clicked[name] = true
	button(name)
end
local characterSteps = {
	{ name = 'the record screen opens on the hero over the paused world', frames = 60,
		start = function() worldScreen:OnLeftPanelButtonClick(4) end,
		done = function()
			if not Vantorix_IsMenuOnStack('CHARACTER') then return false end
			check(rawequal(e:GetActiveEngine(), characterScreen), 'the record screen is not the active screen')
			check(Vantorix_WorldPaused() == true, 'the world runs under the record')
			local hero = member(1)
			check(currentID == hero.id and attrTable ~= nil and attrTable.id == hero.id,
				string.format('the record shows %s, not the hero %d', tostring(currentID), hero.id))
			check(type(attrTable.name) == 'string' and #attrTable.name > 0, 'the record names nobody')
			heroName = attrTable.name
			check(attrTable.HP == Vantorix_CreatureHitPoints(HERO), string.format('the record\'s hit points are %s, not %s',
				tostring(attrTable.HP), tostring(Vantorix_CreatureHitPoints(HERO))))
			check(type(attrTable.str) == 'number' and attrTable.str > 0 and type(attrTable.THAC0) == 'number',
				'the record has no strength or THAC0')
			print(string.format('e2e: the record shows %s: %s', attrTable.name, characterLine('str')))
			return true
		end },
	{ name = 'the ranger\'s portrait turns the record to her', frames = 30,
		start = function() Vantorix_OnPortraitLClick(1) end,
		done = function()
			local ranger = member(2)
			if currentID ~= ranger.id then return false end
			check(attrTable.name ~= heroName and attrTable.HP == Vantorix_CreatureHitPoints(RANGER),
				'the record does not show the ranger\'s figures but ' .. tostring(attrTable.name) .. '\'s')
			check(Vantorix_IsMenuOnStack('CHARACTER'), 'the record\'s menu went with the portrait click')
			return true
		end },
	{ name = 'her customise panel opens its script panel', frames = 60,
		start = function() button('CHARACTER_CUSTOMIZE_BUTTON') end,
		done = function()
			if not Vantorix_IsMenuOnStack('CHARACTER_CUSTOMIZE') then return false end
			if not Vantorix_IsMenuOnStack('CHARACTER_SCRIPT') then
				clickOnce('CHARACTER_SCRIPT_BUTTON')
				return false
			end
			check(currentPanelID == 11, 'the script panel is panel ' .. tostring(currentPanelID))
			for row, title in ipairs(scriptList) do
				if title == 'Watchful' then watchRow = row end
			end
			check(watchRow ~= nil, 'the script list has no "Watchful": ' .. table.concat(scriptList, ', '))
			return true
		end },
	{ name = 'the watchful script is chosen and customising confirmed', frames = 60,
		start = function()
			scriptList_idx = watchRow
			Vantorix_OnScriptItemSelect(watchRow - 1)
			check(scriptDescription == 'Watchful Keeps watch over the party and lets it know once that it does.',
				'the script reads "' .. tostring(scriptDescription) .. '"')
			button('CHARACTER_SCRIPT_DONE')
		end,
		done = function()
			if Vantorix_IsMenuOnStack('CHARACTER_SCRIPT') then return false end
			if Vantorix_IsMenuOnStack('CHARACTER_CUSTOMIZE') then
				clickOnce('CHARACTER_CUSTOMIZE_DONE')
				return false
			end
			return currentPanelID == 0
		end },
	{ name = 'her script panel opened again stands on the watchful script', frames = 60,
		start = function()
			clicked = {}
			button('CHARACTER_CUSTOMIZE_BUTTON')
		end,
		done = function()
			if not Vantorix_IsMenuOnStack('CHARACTER_SCRIPT') then
				if Vantorix_IsMenuOnStack('CHARACTER_CUSTOMIZE') then clickOnce('CHARACTER_SCRIPT_BUTTON') end
				return false
			end
			check(scriptList_idx == watchRow, string.format('the panel stands on row %s, not %d', tostring(scriptList_idx),
				watchRow))
			characterScreen:OnCancelButtonClick()
			Vantorix_PopMenu('CHARACTER_SCRIPT')
			characterScreen:OnCancelButtonClick()
			Vantorix_PopMenu('CHARACTER_CUSTOMIZE')
			return true
		end },
	{ name = 'the record closes and the world runs on', frames = 60,
		start = function() button('CHARACTER_CLOSE_BUTTON') end,
		done = function()
			if Vantorix_IsMenuOnStack('CHARACTER') then return false end
			check(rawequal(e:GetActiveEngine(), worldScreen), 'the record did not hand back to the world')
			return Vantorix_WorldPaused() == false
		end },
	{ name = 'the ranger keeps watch by her new script', frames = 600,
		done = function() return global('SampleWatchKept') == 1 end },
}

-- The interface's own natives drive the game as a player would (sample/resources/UI.menu): the
-- chapter and the time of day as the interface reads them; a note typed into the camp panel
-- (menu CAMP) and its button clicked by name reach the journal; Escape closes the panel; and
-- a console line runs as typed, ordering the hero to set a variable the interface reads back.
local NOTE = 'Rope for the well'
local interfaceSteps = {
	{ name = 'the interface reads the chapter and the time of day', frames = 5,
		done = function()
			check(Vantorix_GetMaxChapterPage() == global('CHAPTER'),
				string.format('the interface reads chapter %d, the game has %d', Vantorix_GetMaxChapterPage(), global('CHAPTER')))
			local time = Vantorix_GetTimeString()
			check(type(time) == 'string' and #time > 0, 'the interface reads no time of day')
			check(Vantorix_GetScriptVarInt('SampleQuest') == global('SampleQuest'), 'the interface reads another quest state')
			return true
		end },
	{ name = 'a note from the camp panel reaches the journal', frames = 30,
		start = function()
			Vantorix_PushMenu('CAMP')
			check(Vantorix_IsMenuOnStack('CAMP'), 'the camp panel did not open')
			Vantorix_EnterEdit(NOTE, 'campNote')
			Vantorix_ClickItem(Vantorix_FindUIItemByName('CAMP_NOTE_BUTTON'))
		end,
		done = function()
			for _, chapter in ipairs(Vantorix_Journal()) do
				for _, entry in ipairs(chapter.entries) do
					if entry.text == NOTE then return true end
				end
			end
			return false
		end },
	{ name = 'Escape closes the camp panel', frames = 10,
		start = function() Vantorix_PressKeyboardButton('Escape') end,
		done = function() return not Vantorix_IsMenuOnStack('CAMP') end },
	{ name = 'a console line sets a variable', frames = 120,
		start = function()
			luaEdit = "Vantorix_CreatureAction('Hero', 'SetGlobal(\"ConsoleLine\",\"GLOBAL\",7)', false)"
			Vantorix_LuaConsoleInput()
			check(luaEdit == '', 'the console line failed: ' .. tostring(luaEdit))
		end,
		done = function() return Vantorix_GetScriptVarInt('ConsoleLine') == 7 end },
}

-- The world screen's own menus (sample/resources/UI.menu): the floating texts "textflash" and
-- the action bar "WORLD_ACTIONBAR" on a dark band (20, 24, 32 at alpha 230) along the bottom,
-- with the message log, and its pause, rest, quick-save and help buttons (64 x 40, 70 apart from
-- x 740 at y 720). A click on the quick-save button saves into the quick slot and the message log
-- shows engine string 1145 in green (0x0CFF3F); a refusal would show in red, and the click is
-- tried again. The help button opens "HELP" and its Close button shuts it.
local QUICK_SAVE_LINE = '^0xff0cff3fGame quick-saved^-'
local BAND = { 20, 24, 32 }
local function worldButton(index) return 740 + 70 * index + 32, 740 end
local function nearBand(r, g, b)
	return r ~= nil and math.abs(r - BAND[1]) <= 30 and math.abs(g - BAND[2]) <= 30 and math.abs(b - BAND[3]) <= 30
end
local quickSaveClicked, bandKept = nil, nil
local function logHas(text)
	for _, line in pairs(Vantorix_MessageLog() or {}) do
		if line:find(text, 1, true) then return true end
	end
	return false
end
local worldMenuSteps = {
	{ name = 'the world screen shows its action bar and floating texts', frames = 60,
		done = function()
			return Vantorix_IsMenuOnStack('WORLD_ACTIONBAR') == 1 and Vantorix_IsMenuOnStack('textflash') == 1
		end },
	{ name = 'the quick-save button saves and the message log says so in green', frames = 600,
		done = function(frames)
			local log = Vantorix_LuaValue('worldMessageBoxText') or ''
			if log:find(QUICK_SAVE_LINE, 1, true) then
				print('e2e: the quick save is in the message log')
				return true
			end
			if quickSaveClicked == nil or frames - quickSaveClicked > 60 then
				if quickSaveClicked ~= nil then print('e2e: the quick save was refused: ' .. log) end
				quickSaveClicked = frames
				e2e.click(worldButton(2))
			end
			return false
		end },
	{ name = 'the frame shows the village above the action bar\'s band', frames = 30,
		start = function() Vantorix_CaptureFrame() end,
		done = function(frames)
			if bandKept == nil then
				bandKept = frames
				return false
			end
			if frames < bandKept + 2 then return false end
			for x = 20, 180, 40 do
				local r, g, b = Vantorix_ReadPixel(x, 740)
				check(nearBand(r, g, b), string.format('the band shows (%s, %s, %s) at %d, 740', tostring(r), tostring(g),
					tostring(b), x))
			end
			-- Above the band the village's ground shows, in many colours.
			local seen, colours = {}, 0
			for x = 8, 1023, 16 do
				local r, g, b = Vantorix_ReadPixel(x, 400)
				local key = r * 65536 + g * 256 + b
				if not seen[key] then seen[key], colours = true, colours + 1 end
			end
			check(colours >= 8, string.format('the village above the bar shows %d colours', colours))
			check(Vantorix_Screenshot() == true, 'the screenshot request was refused')
			return true
		end },
	{ name = 'the help button opens the help', frames = 30,
		start = function() e2e.click(worldButton(3)) end,
		done = function() return Vantorix_IsMenuOnStack('HELP') == 1 end },
	{ name = 'the help closes', frames = 30,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('HELP_CLOSE_BUTTON')) end,
		done = function() return Vantorix_IsMenuOnStack('HELP') ~= 1 end },
	-- On the village green the pause button pauses the game with the pause line in the message
	-- log, and a second click resumes it with its own line.
	{ name = 'the pause button pauses the game on the village green', frames = 60,
		start = function() e2e.click(worldButton(0)) end,
		done = function() return Vantorix_LuaValue('worldScreen:CheckIfPaused()') == 'true' and logHas('Game Paused') end },
	{ name = 'the pause button resumes the game', frames = 60,
		start = function() e2e.click(worldButton(0)) end,
		done = function() return Vantorix_LuaValue('worldScreen:CheckIfPaused()') == 'false' and logHas('Game Unpaused') end },
}

-- Each step: a name, what it does once (start), and what it waits for (done), within frames.
-- The action bar and slot drags: the sample's action bar (menu ACTIONBAR of
-- sample/resources/UI.menu: twelve buttons 40 pixels wide, 44 apart from x 200 at y 720) and the
-- automation's test pack (menu PACKTEST: backpack slots 18 to 21, 50 apart from x 300 at y 300).
-- The hero, a fighter, carries two potions of healing POTHEALQ in his first quick-item slot
-- (sample/creatures/HERO.cre.txt) and his blade on his first quick weapon; the apprentice
-- (sample/creatures/APPRENTC.cre.txt) is a mage of thirteen spells: a page shows ten between the
-- paging buttons, and paging forward from the first shows the last ten.
local FIGHTER_BAR, MAGE_BAR, SPELL_LIST = 2, 1, 103
local QUICK_ITEM_BUTTON, CAST_BUTTON = 8, 6
local PAGE_BACK, PAGE_FORWARD, FIRST_ENTRY = 43, 44, 31
local QUICK_POTION = 'POTHEALQ'
local APPRENTICE = 'Apprentice'
-- The sample's three mage spells of our own, which she also knows.
local BOOK_SPELLS = {'SPWI101', 'SPWI102', 'SPWI103'}
local function barCentre(index) return 200 + 44 * index + 20, 740 end
local function packCentre(slot) return 300 + 50 * (slot - 18) + 20, 320 end
local function enabledEntries(bar)
	local shown = 0
	for i = 2, 11 do
		if bar.buttons[i].enabled then shown = shown + 1 end
	end
	return shown
end
-- The apprentice's list: opened, then paged forward.
local listOpened, listPaged = false, false
-- In a spell book's page, as its Lua lists it (the rows of <book>Known, one row a copy in
-- <book>Copies), a copy of the spell is unmemorised through the menu's own list action and
-- memorised again from the known list, its count read back after each.
local function memoriseAgain(screen, book, title, resref)
	local function copies()
		for row, spell in ipairs(_G[book .. 'Known']) do
			if spell.resref == resref then return spell.memorizedCount, row end
		end
		return nil
	end
	local before, row = copies()
	check(before ~= nil and before >= 1, 'the ' .. title .. ' has no memorised ' .. resref)
	local copyRow = nil
	for at, copy in ipairs(_G[book .. 'Copies']) do
		if copy.spell.resref == resref then copyRow = at end
	end
	bookUnmemorize(screen, _G[book .. 'Copies'], copyRow)
	check(copies() == before - 1, resref .. ' was not unmemorised: ' .. tostring(copies()))
	bookMemorize(screen, _G[book .. 'Known'], row)
	check(copies() == before, resref .. ' was not memorised again: ' .. tostring(copies()))
end
-- The names a creature knows in a book (0 priest, 1 wizard, 2 innate), as a set.
local function knownSpells(name, book)
	local known = {}
	for _, spell in ipairs(Vantorix_CreatureSpells(name, book) or {}) do known[spell] = true end
	return known
end
-- The potion's drag: the slots it goes from and to, and whether it was picked up.
local dragFrom, dragTo, dragPicked = nil, nil, false
local barSteps = {
	{ name = 'the hero\'s bar shows his blade and his two potions', frames = 60,
		start = function()
			Vantorix_PushMenu('ACTIONBAR')
			Vantorix_PushMenu('PACKTEST')
			check(Vantorix_IsMenuOnStack('ACTIONBAR') == 1 and Vantorix_IsMenuOnStack('PACKTEST') == 1,
				'the action bar or the test pack did not open')
			check(Vantorix_SelectCreature(HERO, true) == true, 'the hero could not be selected')
		end,
		done = function()
			local bar = Vantorix_ActionBar()
			if bar == nil or bar.state ~= FIGHTER_BAR then return false end
			local blade, potion = bar.buttons[2], bar.buttons[QUICK_ITEM_BUTTON + 1]
			check(blade.type == 27 and blade.icon == 'IBANDBLD' and blade.enabled,
				string.format('the first quick weapon is type %d, icon %s', blade.type, blade.icon))
			check(potion.type == 21 and potion.icon == 'IPOTHEAL' and potion.enabled and potion.count == 2,
				string.format('the first quick item is type %d, icon %s, count %d', potion.type, potion.icon, potion.count))
			check(potion.tooltip ~= '' and blade.tooltip ~= '', 'the blade\'s or the potion\'s button has no tooltip')
			return true
		end },
	{ name = 'a click on the potion\'s button has the hero drink one', frames = 120,
		start = function() e2e.click(barCentre(QUICK_ITEM_BUTTON)) end,
		done = function()
			local name, count = Vantorix_QuickItem(HERO, 0)
			if count ~= 1 then return false end
			check(name == QUICK_POTION, 'the first quick item is now ' .. tostring(name))
			return Vantorix_ActionBar().buttons[QUICK_ITEM_BUTTON + 1].count == 1
		end },
	{ name = 'the apprentice\'s spell list pages forward', frames = 120,
		start = function()
			check(Vantorix_JoinParty('APPRENTC') ~= nil, 'the apprentice did not join')
		end,
		done = function()
			if not listOpened then
				if not Vantorix_SelectCreature(APPRENTICE, true) then return false end
				local bar = Vantorix_ActionBar()
				if bar.state ~= MAGE_BAR then return false end
				check(bar.buttons[CAST_BUTTON + 1].type == 3, 'the mage\'s bar has no spell button')
				buttonArray:OnLButtonPressed(CAST_BUTTON)
				listOpened = true
				return false
			end
			local bar = Vantorix_ActionBar()
			if not listPaged then
				check(bar.state == SPELL_LIST, 'the spell button opened state ' .. tostring(bar.state))
				check(bar.buttons[1].type == PAGE_BACK and bar.buttons[12].type == PAGE_FORWARD,
					string.format('thirteen spells are not paged: types %d and %d', bar.buttons[1].type, bar.buttons[12].type))
				for i = 2, 11 do
					check(bar.buttons[i].type == FIRST_ENTRY + i - 2, 'entry button ' .. (i - 1) .. ' is type ' .. bar.buttons[i].type)
				end
				check(enabledEntries(bar) == 10 and bar.buttons[2].icon ~= '', 'the first page does not show ten spells')
				buttonArray:OnLButtonPressed(11)
				listPaged = true
				return false
			end
			-- The second page ends with the last spell: it starts at the fourth, ten spells.
			check(bar.state == SPELL_LIST, 'paging left the list for state ' .. bar.state)
			check(bar.listStart == 3 and enabledEntries(bar) == 10, string.format('the second page starts at %s with %d spells',
				tostring(bar.listStart), enabledEntries(bar)))
			return true
		end },
	-- In her mage book (the "MAGE" menu over the paused world) she unmemorises a copy of each of
	-- the sample's three spells of our own and memorises it again from the known list.
	{ name = 'the apprentice memorises her three spells in the mage book', frames = 120,
		-- The world's mage-book button opens it on the member selected, the apprentice.
		start = function() worldScreen:OnLeftPanelButtonClick(5) end,
		done = function()
			if not rawequal(e:GetActiveEngine(), mageScreen) or not Vantorix_IsMenuOnStack('MAGE') then return false end
			check(mageName == Vantorix_FetchString(2270) and mageBookEnabled == true,
				'the mage book shows ' .. tostring(mageName) .. ', enabled ' .. tostring(mageBookEnabled))
			check(Vantorix_WorldPaused() == true, 'the world runs behind the mage book')
			for _, resref in ipairs(BOOK_SPELLS) do memoriseAgain(mageScreen, 'mageBook', 'mage book', resref) end
			local known = knownSpells(APPRENTICE)
			check(known.SPWI101 and known.SPWI102 and known.SPWI103, 'the apprentice no longer knows her spells')
			mageScreen:OnLeftPanelButtonClick(0)
			return true
		end },
	{ name = 'the mage book closes into the world', frames = 60,
		done = function()
			return rawequal(e:GetActiveEngine(), worldScreen) and not Vantorix_IsMenuOnStack('MAGE') and
				Vantorix_WorldPaused() == false
		end },
	{ name = 'the apprentice leaves', frames = 120,
		start = function()
			check(Vantorix_CreatureAction(APPRENTICE, 'LeaveParty()', true) == true, 'the apprentice cannot be ordered')
		end,
		done = function()
			if #Vantorix_Party().portraits ~= 1 then return false end
			check(Vantorix_SelectCreature(HERO, true) == true, 'the hero could not be selected again')
			return Vantorix_ActionBar().state == FIGHTER_BAR
		end },
	{ name = 'the hero\'s last potion is dragged between pack slots', frames = 120,
		start = function()
			local items = Vantorix_CreatureItems(HERO) or {}
			for slot = 18, 21 do
				if items[slot] == nil then
					if dragFrom == nil then dragFrom = slot elseif dragTo == nil then dragTo = slot end
				end
			end
			check(dragFrom ~= nil and dragTo ~= nil, 'the pack has no two free slots among 18 to 21')
			local done, _, held = Vantorix_SwapItem(0, 15)
			check(done == 1 and held == QUICK_POTION, 'the last potion was not taken from the quick slot')
			done, _, held = Vantorix_SwapItem(0, dragFrom)
			check(done == 1 and held == nil, 'the last potion did not go into backpack slot ' .. dragFrom)
			e2e.click(packCentre(dragFrom))
		end,
		done = function()
			local items = Vantorix_CreatureItems(HERO) or {}
			if not dragPicked then
				if items[dragFrom] ~= nil then return false end
				dragPicked = true
				local x, y = packCentre(dragTo)
				check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
				e2e.click(x, y)
				return false
			end
			if items[dragTo] == nil then return false end
			check(items[dragTo] == QUICK_POTION and items[dragFrom] == nil, 'slot ' .. dragTo .. ' holds ' .. items[dragTo])
			Vantorix_PopMenu('PACKTEST')
			Vantorix_PopMenu('ACTIONBAR')
			return true
		end },
}

-- The party's selection as it was before a book step took one member: restored afterwards.
local function restoreSelection(slots)
	local party = Vantorix_Party().portraits
	for i, slot in ipairs(slots) do
		check(Vantorix_SelectCreature(party[slot + 1].name, i == 1) == true, 'portrait ' .. slot .. ' could not be selected again')
	end
end
-- Wren is a ranger, who casts priest spells: she has the sample's two of our own memorised
-- (sample/creatures/RANGER.cre.txt). Her priest book (the "PRIEST" menu over the paused world),
-- opened by the world's priest-book button on her, takes a copy of each off and puts it back from
-- the known list; its Done returns to the running world.
local PRIEST_SPELLS = {'SPPR101', 'SPPR102'}
local selectionBeforeBook = nil
local priestSteps = {
	{ name = 'the ranger memorises her two priest spells in the priest book', frames = 120,
		start = function()
			selectionBeforeBook = Vantorix_Selection() or {}
			check(Vantorix_SelectCreature(RANGER, true) == true, 'the ranger could not be selected')
			worldScreen:OnLeftPanelButtonClick(6)
		end,
		done = function()
			if not rawequal(e:GetActiveEngine(), priestScreen) or not Vantorix_IsMenuOnStack('PRIEST') then return false end
			check(priestName == Vantorix_FetchString(1023) and priestBookEnabled == true,
				'the priest book shows ' .. tostring(priestName) .. ', enabled ' .. tostring(priestBookEnabled))
			check(Vantorix_WorldPaused() == true, 'the world runs behind the priest book')
			check(#priestBookKnown == #PRIEST_SPELLS, 'the priest book\'s first page lists ' .. #priestBookKnown .. ' spells')
			for _, resref in ipairs(PRIEST_SPELLS) do memoriseAgain(priestScreen, 'priestBook', 'priest book', resref) end
			local known = knownSpells(RANGER, 0)
			check(known.SPPR101 and known.SPPR102, 'the ranger no longer knows her priest spells')
			check(next(knownSpells(RANGER)) == nil, 'the ranger knows wizard spells')
			button('PRIEST_DONE')
			return true
		end },
	{ name = 'the priest book closes into the world', frames = 60,
		done = function()
			if not rawequal(e:GetActiveEngine(), worldScreen) or Vantorix_IsMenuOnStack('PRIEST') or
				Vantorix_WorldPaused() ~= false then return false end
			restoreSelection(selectionBeforeBook)
			return true
		end },
}

-- The bandit mage drops his sequencer scroll (sample/items/SCRLSEQ.itm.txt) as he dies; the hero
-- takes it in the barrow. Back in the village the apprentice, who stayed there, joins once more
-- and the hero hands it to her: read, its spell (SPSEQ) opens her mage book as "CONTINGENCY" for
-- a sequencer of two first-level spells, without a condition. Two of her memorised spells go in
-- through the menu's own offer (a copy of each spent, a third refused; the summon, which the
-- sample's sequencer never takes, refused before them with its copy kept), and its Done stores them
-- and grants her the innate ability that releases them at a creature (SPSEQD: her spells are
-- cast at creatures); the scroll is used up. Then she leaves again.
local SCROLL, SEQUENCER, RELEASE_AT_CREATURE, RELEASE_AT_POINT = 'SCRLSEQ', 'SPSEQ', 'SPSEQD', 'SPSEQP'
-- The three she memorised again in her book wait for a rest she has not had: the bolt and the
-- healing are ready.
local SEQUENCED, NOT_SEQUENCED = {'SPBOLT', 'SPHEALV'}, 'SPFIREB'
-- The sample's "CONTINGX" keeps the conjurer's summon out of a sequencer, ready copy or not.
local REFUSED = 'SPSUMM'
local function bookRow(resref)
	for row, spell in ipairs(mageBookKnown) do
		if spell.resref == resref then return row, spell end
	end
	return nil
end
local sequencerSteps = {
	{ name = 'the hero takes the bandit mage\'s scroll', frames = 900,
		start = function() order('PickUpItem("' .. SCROLL .. '")', true) end,
		done = function() return partyHas(SCROLL) end },
	{ name = 'the apprentice joins again in the village', frames = 300,
		start = function()
			selectionBeforeBook = Vantorix_Selection() or {}
			check(Vantorix_CreatureAction(APPRENTICE, 'JoinParty()', true) == true, 'the apprentice is not in the village')
		end,
		done = function() return #Vantorix_Party().portraits == 3 end },
	{ name = 'the apprentice reads the scroll into her mage book\'s sequencer', frames = 300,
		start = function()
			local slot = nil
			for at, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
				if name == SCROLL then slot = at end
			end
			check(slot ~= nil, 'the hero does not carry the scroll')
			local done, _, held = Vantorix_SwapItem(0, slot)
			check(done == 1 and held == SCROLL, 'the scroll was not taken from the hero\'s slot ' .. slot)
			done, _, held = Vantorix_SwapItem(2, 0x7FFF)
			check(done == 1 and held == nil, 'the scroll did not go into the apprentice\'s pack')
			check(Vantorix_CreatureAction(APPRENTICE, 'UseItem("' .. SCROLL .. '",Myself)', true) == true,
				'the apprentice cannot be ordered')
		end,
		done = function()
			if not rawequal(e:GetActiveEngine(), mageScreen) or not Vantorix_IsMenuOnStack('CONTINGENCY') then return false end
			check(mageName == Vantorix_FetchString(2270), 'the sequencer is filled for ' .. tostring(mageName))
			check(contingencyResRef == SEQUENCER and contingencyMaxSpells == 2 and showContingency == false,
				string.format('the book opened for %s of %s spells, condition shown %s', tostring(contingencyResRef),
					tostring(contingencyMaxSpells), tostring(showContingency)))
			check(Vantorix_WorldPaused() == true, 'the world runs behind the sequencer')
			-- The panel publishes the sample's conditions and targets with their texts, though a
			-- sequencer hides the choice.
			for _, published in ipairs({{contingencyConditions, 'conditions'}, {contingencyTargets, 'targets'}}) do
				local rows = published[1]
				check(type(rows) == 'table' and #rows >= 3, 'the panel publishes no contingency ' .. published[2])
				for row, choice in ipairs(rows) do
					check((Vantorix_FetchString(choice.strref) or '') ~= '' and (Vantorix_FetchString(choice.desc) or '') ~= '',
						string.format('the %s row %d has no text (%s, %s)', published[2], row, tostring(choice.strref),
							tostring(choice.desc)))
				end
			end
			check(Vantorix_FetchString(contingencyTargets[1].strref) == 'The mage',
				'the first target reads ' .. tostring(Vantorix_FetchString(contingencyTargets[1].strref)))
			do
				local row, spell = bookRow(REFUSED)
				check(row ~= nil and spell.castableCount >= 1, 'the apprentice has no ready ' .. REFUSED)
				local ready = spell.castableCount
				contingencyOffer(row)
				local _, now = bookRow(REFUSED)
				check(#sequencerSpells == 0 and now.castableCount == ready,
					string.format('the sequencer took %s (%d stored, %d of %d copies ready)', REFUSED, #sequencerSpells,
						now.castableCount, ready))
			end
			for _, resref in ipairs(SEQUENCED) do
				local row, spell = bookRow(resref)
				check(row ~= nil and spell.castableCount >= 1, 'the apprentice has no ready ' .. resref)
				local ready = spell.castableCount
				contingencyOffer(row)
				local _, now = bookRow(resref)
				check(now.castableCount == ready - 1, resref .. ' was stored without its copy spent')
			end
			contingencyOffer((bookRow(NOT_SEQUENCED)))
			check(#sequencerSpells == 2 and sequencerSpells[1].resref == SEQUENCED[1] and
				sequencerSpells[2].resref == SEQUENCED[2], 'the sequencer holds ' .. #sequencerSpells .. ' spells')
			button('CONTINGENCY_DONE')
			return true
		end },
	{ name = 'the apprentice holds the sequencer\'s release ability', frames = 120,
		done = function()
			if not rawequal(e:GetActiveEngine(), worldScreen) or Vantorix_IsMenuOnStack('CONTINGENCY') then return false end
			local innate = knownSpells(APPRENTICE, 2)
			if not innate[RELEASE_AT_CREATURE] then return false end
			check(not innate[RELEASE_AT_POINT], 'the sequencer is released at a point as well')
			for _, name in pairs(Vantorix_CreatureItems(APPRENTICE) or {}) do
				check(name ~= SCROLL, 'the scroll is still there after its reading')
			end
			print('e2e: the apprentice stored ' .. table.concat(SEQUENCED, ' and ') .. ' released by ' .. RELEASE_AT_CREATURE)
			return true
		end },
	{ name = 'the apprentice leaves again', frames = 120,
		start = function()
			check(Vantorix_CreatureAction(APPRENTICE, 'LeaveParty()', true) == true, 'the apprentice cannot be ordered')
		end,
		done = function()
			if #Vantorix_Party().portraits ~= 2 then return false end
			restoreSelection(selectionBeforeBook)
			return true
		end },
}

-- Resting: the party takes 30 gold and rents a room of the inn for 20 (a rest of eight hours,
-- ticks TIME_RESTING); then it rests again until the first chapter's dream (the table DRMTXT0,
-- one rest in three, never the rest right after a dream) shows on the chapter screen, which is
-- closed. In the woods a rest with a wolf in sight is refused with its line in the message log.
local INN_GOLD, ROOM_COST, TIME_RESTING = 30, 20, 36000
local REST_ALLOWED, REST_ENEMIES, REST_REFUSED = 0xF0039F, 0xF00375, 0xF00372
local restFrom, restGold, restHp = nil, nil, nil
local dreamRests = 0
local restSteps = {
	{ name = 'the hero rents a room at the inn and rests eight hours', frames = 120,
		start = function() order('GiveGoldForce(' .. INN_GOLD .. ')', false) end,
		done = function()
			if Vantorix_PartyGold() < INN_GOLD then return false end
			local may, why = Vantorix_CanRest(true)
			check(may == true and why == REST_ALLOWED, string.format('the inn refused the rest (string %x)', why))
			restFrom, restGold, restHp = Vantorix_WorldTime(), Vantorix_PartyGold(), Vantorix_CreatureHitPoints(HERO)
			check(Vantorix_RestParty(1, true, ROOM_COST) ~= nil, 'the rest did not happen')
			local after = Vantorix_WorldTime()
			-- A dream shown at once (the draw of the run's seed) leaves the world screen, whose clock
			-- steps back a tick as it stops.
			local resting = Vantorix_ChapterText() == '' and TIME_RESTING or TIME_RESTING - 1
			check(after - restFrom == resting, string.format('the rest took %d ticks', after - restFrom))
			check(Vantorix_PartyGold() == restGold - ROOM_COST, string.format('the room left %d of %d gold',
				Vantorix_PartyGold(), restGold))
			check(Vantorix_CreatureHitPoints(HERO) == restHp, 'the rested hero has other hit points')
			print(string.format('e2e: the hero rested at the inn from %s to %s, %d gold left',
				tostring(Vantorix_TimeString(420, restFrom)), tostring(Vantorix_TimeString(420, after)),
				Vantorix_PartyGold()))
			return true
		end },
	{ name = 'the hero dreams once of the lantern', frames = 120,
		done = function()
			local shown = Vantorix_ChapterText()
			if shown == 'DRMTXT0' then
				check(global('DREAM') == 0, 'the dream counter is ' .. global('DREAM'))
				Vantorix_ChapterText(true)
				return true
			end
			check(dreamRests < 30, 'no dream in ' .. dreamRests .. ' rests')
			Vantorix_RestParty(1, false, 0)
			dreamRests = dreamRests + 1
			return false
		end },
	{ name = 'no dream follows the chapter\'s own', frames = 60,
		done = function()
			if Vantorix_ChapterText() ~= '' then return false end
			Vantorix_RestParty(1, false, 0)
			check(Vantorix_ChapterText() == '' and global('DREAM') == 0, 'a second dream came')
			print(string.format('e2e: the dream came after %d rests', dreamRests + 1))
			-- Whole days of rest in all, so that the village's day goes on at its hour.
			local rests = dreamRests + 2
			while rests % 3 ~= 0 do
				Vantorix_RestParty(1, false, 0)
				rests = rests + 1
			end
			check(Vantorix_ChapterText() == '', 'a dream came after the chapter\'s own')
			return true
		end },
}
-- Resting from the record screen: once the party may rest (a conversation just ended holds it
-- for a while), the record opens again and its Rest button rests the party at once (eight hours a
-- period, TIME_RESTING; the paused world wakes for it), and rests more make whole days of it, so
-- that the village's day goes on at its hour.
local recordRestFrom, restRecordOpened = nil, false
local recordRestSteps = {
	{ name = 'the record opens again once the party may rest', frames = 600,
		done = function()
			if not restRecordOpened then
				if Vantorix_CanRest(false) ~= true then return false end
				worldScreen:OnLeftPanelButtonClick(4)
				restRecordOpened = true
				return false
			end
			return Vantorix_IsMenuOnStack('CHARACTER') and rawequal(e:GetActiveEngine(), characterScreen)
		end },
	{ name = 'the record\'s Rest button rests the party', frames = 60,
		start = function()
			recordRestFrom = Vantorix_WorldTime()
			button('CHARACTER_REST_BUTTON')
		end,
		done = function()
			check(not Vantorix_IsMenuOnStack('POPUP_INFO'), 'the rest was refused: ' .. tostring(TEXT_popup_info))
			if Vantorix_WorldTime() - recordRestFrom < TIME_RESTING then return false end
			check(rawequal(e:GetActiveEngine(), characterScreen) and Vantorix_IsMenuOnStack('CHARACTER'),
				'the record did not stay after the rest')
			local periods = 0
			while true do
				periods = math.floor((Vantorix_WorldTime() - recordRestFrom) / TIME_RESTING)
				if periods % 3 == 0 then break end
				check(periods < 30, 'the rests made no whole day')
				Vantorix_RestParty(1, false, 0)
			end
			print(string.format('e2e: the record rested the party; %d rests of eight hours in all', periods))
			return true
		end },
}

-- At the chapter's end the elder's experience (sample/dialogs/ELDERD.dlg.txt) takes the hero past
-- the 2000 of his second level (resources/XPLEVEL.2da): his record's Level Up hands him to the
-- generation screen at its level-up step, whose Done gives him level 2 and hands him back to the
-- record, which then closes as before. The save and the load after keep the level.
local levelBefore, recordOpened = nil, false
local levelUpSteps = {
	-- The notice comes with the world's effect pass; the record, which pauses the world, opens after it.
	{ name = 'the hero\'s record offers a level-up at the chapter\'s end', frames = 300,
		done = function()
			local flag, level = Vantorix_CreatureLevelUp(HERO)
			if not recordOpened then
				if flag ~= 1 then return false end
				worldScreen:OnLeftPanelButtonClick(4)
				recordOpened = true
				return false
			end
			if not Vantorix_IsMenuOnStack('CHARACTER') then return false end
			if currentID ~= member(1).id then
				Vantorix_OnPortraitLClick(0)
				return false
			end
			levelBefore = Vantorix_CreatureStat(HERO, LEVEL)
			check(level == 1 and levelBefore == 1, string.format('the hero is of level %s before his level-up',
				tostring(levelBefore)))
			check(characterScreen:IsLevelUpButtonClickable(), 'the record offers no level-up to the hero')
			return true
		end },
	{ name = 'Level Up opens the generation screen at its level-up step', frames = 60,
		start = function() button('CHARACTER_LEVEL_UP_BUTTON') end,
		done = function()
			if not rawequal(e:GetActiveEngine(), createCharScreen) then return false end
			check(createCharScreen:GetCurrentStep() == 28 and createCharScreen:GetEngineState() == 6,
				string.format('the generation screen edits at step %d in state %d', createCharScreen:GetCurrentStep(),
					createCharScreen:GetEngineState()))
			if not Vantorix_IsMenuOnStack('CHARGEN_PROFICIENCIES') then return false end
			check(not Vantorix_IsMenuOnStack('CHARACTER'), 'the record\'s menu stayed under the generation screen')
			local info = chargen.levelInfo or ''
			check(info:find('Gained with the new level', 1, true) == 1, 'the level-up shows no summary: ' .. info)
			return true
		end },
	{ name = 'Done gives the hero his new level and hands back to the record', frames = 60,
		start = function() button('CHARGEN_PROFICIENCIES_DONE') end,
		done = function()
			if not rawequal(e:GetActiveEngine(), characterScreen) or not Vantorix_IsMenuOnStack('CHARACTER') then
				return false
			end
			check(not Vantorix_IsMenuOnStack('CHARGEN_PROFICIENCIES'), 'the level-up panel stayed')
			local level = Vantorix_CreatureStat(HERO, LEVEL)
			check(level == levelBefore + 1, string.format('the hero is of level %d after Done', level))
			check(attrTable.id == member(1).id, 'the record does not show the hero after his level-up')
			check(not characterScreen:IsLevelUpButtonClickable(), 'the record offers the same level-up again')
			print(string.format('e2e: the hero rose to level %d', level))
			return true
		end },
	{ name = 'the loaded hero keeps his new level', frames = 1,
		done = function()
			local level = Vantorix_CreatureStat(HERO, LEVEL)
			check(level == levelBefore + 1, string.format('the loaded hero is of level %s', tostring(level)))
			return true
		end },
}

-- The refusal with the wolves about: enemies in sight (REST_ENEMIES), or the fight begun.
local refusal = nil
local function wolfInSight()
	return { name = 'resting with a wolf in sight is refused', frames = 900,
		done = function()
			local may, why = Vantorix_CanRest(false)
			if may then return false end
			check(why == REST_ENEMIES or why == REST_REFUSED, string.format('the woods refused the rest with %x', why))
			local before = Vantorix_WorldTime()
			Vantorix_OnRest()
			check(Vantorix_WorldTime() == before, 'the refused rest passed time')
			refusal = Vantorix_TimeString(why)
			check(refusal ~= nil and refusal ~= '', string.format('the refusal %x has no text', why))
			return true
		end }
end
local function refusalLogged()
	return { name = 'the refusal is in the message log', frames = 60,
		done = function()
			for _, line in pairs(Vantorix_MessageLog() or {}) do
				if line:find(refusal, 1, true) then
					print('e2e: the woods refused the rest: ' .. refusal)
					return true
				end
			end
			return false
		end }
end

-- The journey to the woods over the world map (menu WORLD_MAP of sample/resources/UI.menu):
-- leaving the village by its east edge opens the map and reveals the woods, whose label tells
-- the hours of the journey (two travel periods of four hours); the woods' icon is pressed on the
-- map and Travel clicked; the party arrives at the woods' entrance from the village, the clock
-- has moved on by the journey (less a tick for each stop of the clock on the way: the map shown
-- over the world, the woods loading, the world shown again) and the autosave before it is listed.
-- The clock then goes on to the hour the party left at, so that the day goes on at its hour as
-- after the rests.
local MAP_ITEM = { x = 12, y = 12 }
local TRAVEL_UNIT = 18000
local JOURNEY = 2 * TRAVEL_UNIT
local journeyFrom, autosaveBefore = nil, nil
local function mapArea(name)
	local map = Vantorix_WorldMapAreas()
	if map == nil then return nil, nil end
	for index, area in ipairs(map.areas) do
		if area.name == name then return area, map, index end
	end
	return nil, map
end
local function autosaveTime()
	for _, slot in ipairs(Vantorix_SaveGameSlots() or {}) do
		if slot.fileName == 'Auto-Save' then return slot.fileTime end
	end
	return nil
end
local worldMapSteps = {
	{ name = 'leaving the village eastwards opens the world map', frames = 300,
		start = function()
			journeyFrom, autosaveBefore = Vantorix_WorldTime(), autosaveTime()
			check(Vantorix_WorldMapOpen(12) == true, 'the world map could not be opened')
		end,
		done = function()
			local woods, map = mapArea('WOODS')
			if map == nil or not map.shown or Vantorix_IsMenuOnStack('WORLD_MAP') ~= 1 then return false end
			check(map.travel, 'the world map was not opened for a journey')
			check(woods ~= nil and woods.flags % 2 == 1 and math.floor(woods.flags / 4) % 2 == 1,
				'the woods were not revealed: ' .. tostring(woods and woods.flags))
			return true
		end },
	{ name = 'the woods\' label tells the journey\'s hours', frames = 5,
		done = function()
			local woods = mapArea('WOODS')
			check(woods.time == JOURNEY, string.format('the journey to the woods takes %s ticks', tostring(woods.time)))
			check(woods.label == 'Woods\nTravel time (hours): 8', 'the woods\' label reads ' .. woods.label)
			print('e2e: the world map labels the woods "' .. woods.label:gsub('\n', ' / ') .. '"')
			return true
		end },
	{ name = 'the woods are picked on the map', frames = 60,
		start = function()
			local woods, map = mapArea('WOODS')
			local x = MAP_ITEM.x + woods.rect.x + math.floor(woods.rect.w / 2) - map.view.x
			local y = MAP_ITEM.y + woods.rect.y + 8 - map.view.y
			Vantorix_PostMouseEvent('press', x, y)
			Vantorix_PostMouseEvent('release', x, y)
		end,
		done = function()
			local _, map, index = mapArea('WOODS')
			return map.selected == index
		end },
	{ name = 'the party travels to the woods', frames = 1500,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('WORLD_MAP_TRAVEL_BUTTON')) end,
		done = function()
			if Vantorix_VisibleArea() ~= 'WOODS' then return false end
			local passed = Vantorix_WorldTime() - journeyFrom
			check(passed >= JOURNEY - 3 and passed < JOURNEY + 900,
				string.format('the journey took %d ticks, not %d', passed, JOURNEY))
			local saved = autosaveTime()
			check(saved ~= nil and (autosaveBefore == nil or saved >= autosaveBefore), 'no autosave before the journey')
			check(Vantorix_IsMenuOnStack('WORLD_MAP') ~= 1, 'the world map is still shown')
			local map = Vantorix_WorldMapAreas()
			check(map.marker ~= nil and not map.shown, 'the world map was not closed')
			check(Vantorix_AdvanceTime(journeyFrom % 108000) == true, 'the clock did not go on to the hour of leaving')
			return true
		end },
}

-- The area map (menus AREA_MAP and NOTE_ADD of sample/resources/UI.menu): the left panel's map
-- button opens it over the village, zoomed out; a right click on explored ground opens the note
-- editor (tried along a grid of screen points, as a player looks for a spot), the note "wolves" is
-- typed and kept with Done, and the map's Done closes it. The note is saved with the village: the
-- loaded game's map shows it again.
local MAP_NOTE = 'wolves'
local function mapNoteShown()
	for _, note in pairs(mapnoteSettings or {}) do
		if Vantorix_FetchString(note.text) == MAP_NOTE then return true end
	end
	return false
end
local function activeIs(screen) return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), ' .. screen .. ')') == 'true' end
-- fresh: the notes' table is emptied first, so that what the map shows comes from the game now.
local function openAreaMap(fresh)
	return { name = 'the area map opens over the village', frames = 60,
		start = function()
			if fresh then mapnoteSettings = {} end
			worldScreen:OnLeftPanelButtonClick(1)
		end,
		done = function(frames)
			return activeIs('mapScreen') and Vantorix_IsMenuOnStack('AREA_MAP') and frames > 15
		end }
end
local function closeAreaMap()
	return { name = 'the area map\'s Done closes it', frames = 60,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('AREA_MAP_DONE_BUTTON')) end,
		done = function() return activeIs('worldScreen') and not Vantorix_IsMenuOnStack('AREA_MAP') end }
end
local mapNoteSteps = {
	openAreaMap(false),
	{ name = 'a note is written on explored ground of the area map', frames = 30,
		start = function()
			for y = 40, 640, 40 do
				for x = 40, 1000, 40 do
					if not Vantorix_IsMenuOnStack('NOTE_ADD') then mapScreen:OnMapAddNote(x, y) end
				end
			end
			check(Vantorix_IsMenuOnStack('NOTE_ADD'), 'no point of the map opened the note editor')
			check(mapNoteEdit == '', 'the editor opened on a note that was there: ' .. tostring(mapNoteEdit))
			Vantorix_EnterEdit(MAP_NOTE, 'mapNoteEdit')
			Vantorix_ClickItem(Vantorix_FindUIItemByName('BUTTON_mapNoteColor_3'))
			Vantorix_ClickItem(Vantorix_FindUIItemByName('NOTE_ADD_DONE_BUTTON'))
		end,
		done = function() return not Vantorix_IsMenuOnStack('NOTE_ADD') and mapNoteShown() end },
	closeAreaMap(),
	openAreaMap(true),
	{ name = 'the loaded village keeps the note', frames = 30,
		done = function() return mapNoteShown() end },
	closeAreaMap(),
}

-- The journal panel (menu JOURNAL): the left panel's journal button opens it over the world, its
-- list reads the elder's open quest through the quests the game entered, Close closes it.
local journalSteps = {
	{ name = 'the journal panel lists the elder\'s quest', frames = 30,
		start = function() worldScreen:OnLeftPanelButtonClick(2) end,
		done = function()
			if not Vantorix_IsMenuOnStack('JOURNAL') then return false end
			local quest = Vantorix_FetchString(1004)
			for row = 1, #quests do
				if journalQuestText(row) == quest then
					check(journalQuestState(row) == 'Open', 'the quest reads ' .. journalQuestState(row))
					return true
				end
			end
			return false
		end },
	{ name = 'the journal panel closes', frames = 30,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('JOURNAL_CLOSE_BUTTON')) end,
		done = function() return not Vantorix_IsMenuOnStack('JOURNAL') end },
}

-- The inventory (menu INVENTORY of sample/resources/UI.menu): a right click on the hero's portrait
-- opens it and pauses the world; the slots are 40 pixels square, the weapons 44 apart from x 300
-- at y 160, the backpack four rows of four 44 apart from (560, 60), the ground eight 44 apart from
-- x 300 at y 340, the portraits 94 apart from (90, 60), the use button at (300, 480), Done at
-- (800, 640). The hero packs the short sword and the chest's berry, drags the sword onto a weapon
-- slot (the weapon slots lit while it is held, the worn slots not), eats the berry through the
-- use button, drops a potion on the ground and takes it back, hands the arrows to the ranger's
-- portrait and closes the inventory, which lets the world run again.
local LIT, UNLIT = { 0xE0, 0xC0, 0x40 }, { 0x40, 0x40, 0x40 }
local function invWeapon(id) return 300 + 44 * (id - 1), 160 end
local function invPack(id) return 560 + 44 * ((id - 30) % 4), 60 + 44 * math.floor((id - 30) / 4) end
local function invGround(id) return 300 + 44 * (id - 68), 340 end
local function centre(x, y) return x + 20, y + 20 end
local function colourAt(x, y, wanted)
	local r, g, b = Vantorix_ReadPixel(x, y)
	return r == wanted[1] and g == wanted[2] and b == wanted[3]
end
local function heroSlots() return Vantorix_InventorySlots(0) or {} end
local function packSlotOf(name)
	for id = 30, 45 do
		if heroSlots()[id] == name then return id end
	end
	return nil
end
local function freePackSlot()
	for id = 30, 45 do
		if heroSlots()[id] == nil then return id end
	end
	return nil
end
-- Picks the item of slot (x, y) up with a click; the next call with a target moves there and
-- drops it with a second click.
local function dragTo(x, y)
	check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
	e2e.click(x, y)
end
local invDrag = {}
local inventorySteps = {
	{ name = 'a right click on the hero\'s portrait opens his inventory and pauses the world', frames = 120,
		start = function()
			local done, _, held = Vantorix_SwapItem(0, 36)
			check(done == 1 and held == 'SW1H02', 'the short sword did not come off: ' .. tostring(held))
			done, _, held = Vantorix_SwapItem(0, 0x7FFF)
			check(done == 1 and held == nil, 'the short sword was not packed')
			done, _, held = Vantorix_SwapItem('VChest', 4)
			check(done == 1 and held == 'GBERRY', 'the chest gave no berry: ' .. tostring(held))
			done, _, held = Vantorix_SwapItem(0, 0x7FFF)
			check(done == 1 and held == nil, 'the berry was not packed')
			check(Vantorix_WorldPaused() == false, 'the world was paused before the inventory opened')
			Vantorix_OnPortraitRClick(0)
		end,
		done = function()
			return Vantorix_IsMenuOnStack('INVENTORY') == 1 and Vantorix_WorldPaused() == true and
				packSlotOf('SW1H02') ~= nil
		end },
	{ name = 'the short sword is dragged from the pack onto a weapon slot, the weapon slots lit meanwhile', frames = 240,
		start = function()
			invDrag = { from = packSlotOf('SW1H02') }
			e2e.click(centre(invPack(invDrag.from)))
		end,
		done = function(frames)
			local _, held = Vantorix_InventorySlots(0)
			if not invDrag.picked then
				if held ~= 'SW1H02' then return false end
				-- The frame after the next shows the lit slots: it is kept for the pixels.
				invDrag.picked = frames
				Vantorix_CaptureFrame()
				check(Vantorix_Screenshot() == true, 'the screenshot request was refused')
				return false
			end
			if not invDrag.seen then
				if frames < invDrag.picked + 2 then return false end
				local wx, wy = invWeapon(3)
				local r, g, b = Vantorix_ReadPixel(wx, wy + 20)
				check(colourAt(wx, wy + 20, LIT), string.format('the empty third weapon slot shows %s %s %s while the sword is held',
					tostring(r), tostring(g), tostring(b)))
				local px, py = invPack(freePackSlot())
				check(colourAt(px, py + 20, LIT), 'an empty backpack slot is not lit while the sword is held')
				check(colourAt(388, 60 + 20, UNLIT), 'the helmet slot is lit for a sword')
				invDrag.seen = true
				dragTo(centre(invWeapon(3)))
				return false
			end
			return heroSlots()[3] == 'SW1H02' and held == nil
		end },
	{ name = 'the berry is eaten through the use button', frames = 120,
		start = function()
			invDrag = { berry = packSlotOf('GBERRY') }
			check(invDrag.berry ~= nil, 'the berry is not in the pack')
			local x, y = centre(invPack(invDrag.berry))
			check(Vantorix_PostMouseEvent('move', x, y), 'the move was not queued')
			check(Vantorix_PostMouseEvent('press', x, y, 3), 'the right press was not queued')
			check(Vantorix_PostMouseEvent('release', x, y, 3), 'the right release was not queued')
		end,
		done = function()
			if not invDrag.clicked then
				if Vantorix_LuaValue('inventorySelected') ~= 'group' .. (invDrag.berry - 30) then return false end
				check(Vantorix_LuaValue('inventoryUseMode()') == '2', 'the berry\'s use mode is ' ..
					tostring(Vantorix_LuaValue('inventoryUseMode()')))
				e2e.click(355, 495)
				invDrag.clicked = true
				return false
			end
			return true
		end },
	{ name = 'a potion is dropped on the ground and picked up again', frames = 240,
		start = function()
			invDrag = { from = packSlotOf('POTHEAL') }
			check(invDrag.from ~= nil, 'the hero packs no potion of healing')
			e2e.click(centre(invPack(invDrag.from)))
		end,
		done = function()
			local slots, held = Vantorix_InventorySlots(0)
			if not invDrag.dropped then
				if held ~= 'POTHEAL' then return false end
				dragTo(centre(invGround(68)))
				invDrag.dropped = true
				return false
			end
			if not invDrag.back then
				if held ~= nil or slots[68] ~= 'POTHEAL' then return false end
				e2e.click(centre(invGround(68)))
				invDrag.back = true
				return false
			end
			if not invDrag.packed then
				if held ~= 'POTHEAL' then return false end
				invDrag.to = freePackSlot()
				dragTo(centre(invPack(invDrag.to)))
				invDrag.packed = true
				return false
			end
			return held == nil and slots[invDrag.to] == 'POTHEAL' and slots[68] == nil
		end },
	{ name = 'the arrows go to the ranger\'s portrait', frames = 240,
		start = function()
			invDrag = { from = packSlotOf('ARROW') }
			check(invDrag.from ~= nil, 'the hero packs no arrows')
			e2e.click(centre(invPack(invDrag.from)))
		end,
		done = function()
			local _, held = Vantorix_InventorySlots(0)
			if not invDrag.given then
				if held ~= 'ARROW' then return false end
				dragTo(117, 60 + 94 + 42)
				invDrag.given = true
				return false
			end
			if held ~= nil then return false end
			for _, name in pairs(Vantorix_InventorySlots(1) or {}) do
				if name == 'ARROW' then return true end
			end
			return false
		end,
		report = function(title)
			local _, hx, hy = Vantorix_CreatureWhere(HERO)
			local _, rx, ry = Vantorix_CreatureWhere(RANGER)
			local _, held = Vantorix_InventorySlots(0)
			print(string.format('e2e: %s: held %s, line %s, hero at %s,%s, ranger at %s,%s', title, tostring(held),
				tostring(Vantorix_LuaValue('TEXT_inventoryError')), tostring(hx), tostring(hy), tostring(rx), tostring(ry)))
		end },
	{ name = 'Done closes the inventory, the world runs again and the berry is gone', frames = 240,
		start = function() e2e.click(855, 655) end,
		done = function()
			if Vantorix_IsMenuOnStack('INVENTORY') == 1 or Vantorix_WorldPaused() then return false end
			for _, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
				if name == 'GBERRY' then return false end
			end
			return true
		end },
}

-- Back in the village from the barrow, with the ranger still in the party, the village's day
-- brings a comment on it from the hero (the clock jumps to just before a comment may come, and
-- the banter draws are set: 12 in 100, above the banter's 10 but within the comments' 15, the
-- first portrait, who may speak again). The jump comes once the fights are over, so that the
-- woods and the barrow are fought at the hour they always are.
local COMMENT_TIME = 54000

-- Once the exported hero has come back as a third member, the party is re-formed: the first two
-- portraits swap and swap back; the pick-party panel lists every member but the protagonist and
-- sends the ranger away: her portrait, Remove, Done.
local function portraitNames()
	local names = {}
	for _, member in ipairs(Vantorix_Party().portraits) do names[#names + 1] = member.name end
	return table.concat(names, ' ')
end
local function pickPartyValue(chunk) return Vantorix_LuaValue('worldScreen:' .. chunk) end
local commentStep = { name = 'the hero comments on the village by day', frames = 1500,
		start = function()
			heard.HERODAY, heard.HERONITE = nil, nil
			Vantorix_AdvanceTime(COMMENT_TIME - 6)
			print('e2e: the clock stands at ' .. tostring(Vantorix_WorldTime()))
			check(Vantorix_BanterDraws(4000, 4000, 0, 0) == true, 'the banter draws were not set')
		end,
		done = function()
			check(not heard.HERONITE, 'the hero spoke his night comment by day')
			if not heard.HERODAY then return false end
			local day = Vantorix_WorldTime() % 108000
			check(day >= 31500 and day < 94500, 'the comment came at the time of day ' .. day)
			Vantorix_BanterDraws()
			return true
		end,
		report = function(title)
			local _, left = Vantorix_BanterDraws()
			print(string.format('e2e: %s: time %s, paused %s, draws left %s', title, tostring(Vantorix_WorldTime()),
				tostring(Vantorix_LuaValue('worldScreen:CheckIfPaused()')), tostring(left)))
		end }
local rangerId = nil
local partySteps = {
	{ name = 'the first two portraits swap', frames = 30,
		start = function() worldScreen:SwapPortraits(0, 1) end,
		done = function() return portraitNames() == RANGER .. ' ' .. HERO .. ' ' .. HERO end },
	{ name = 'the first two portraits swap back', frames = 30,
		start = function() worldScreen:SwapPortraits(0, 1) end,
		done = function() return portraitNames() == HERO .. ' ' .. RANGER .. ' ' .. HERO end },
	{ name = 'the pick-party panel opens on every member but the protagonist', frames = 30,
		start = function()
			rangerId = Vantorix_Party().portraits[2].id
			worldScreen:StartPickParty(1)
		end,
		done = function()
			if not Vantorix_IsMenuOnStack('WORLD_PICKPARTY') then return false end
			check(Vantorix_WorldPaused() == true, 'the panel did not stop the world')
			check(pickPartyValue('GetPickPartyCharacterId(0)') == tostring(rangerId) and
				pickPartyValue('GetPickPartyCharacterId(1)') == tostring(Vantorix_Party().portraits[3].id) and
				pickPartyValue('GetPickPartyCharacterId(2)') == '-1', 'the panel does not list the ranger and the second hero')
			check(pickPartyValue('IsPickPartyRemoveButtonClickable()') == 'false', 'Remove is clickable with nobody picked')
			return true
		end },
	{ name = 'the ranger\'s portrait is picked in the panel', frames = 30,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('PICKPARTY_PORTRAIT_0')) end,
		done = function() return pickPartyValue('IsPickPartyRemoveButtonClickable()') == 'true' end },
	{ name = 'Remove takes the ranger off the panel', frames = 30,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('PICKPARTY_REMOVE_BUTTON')) end,
		done = function() return pickPartyValue('GetPickPartyCharacterId(0)') ~= tostring(rangerId) end },
	{ name = 'Done closes the panel and the ranger has left the party', frames = 120,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('PICKPARTY_DONE_BUTTON')) end,
		done = function()
			if Vantorix_IsMenuOnStack('WORLD_PICKPARTY') then return false end
			if #Vantorix_Party().portraits ~= 2 then return false end
			check(portraitNames() == HERO .. ' ' .. HERO, 'the party is ' .. portraitNames())
			check(Vantorix_WorldPaused() == false, 'the world stays stopped after the panel')
			return true
		end },
}

local steps = {
	-- A new game in the campaign "SAMPLE" from the initial game (sample/game/KORVAN.gam.txt): its
	-- chapter 0 over the new game's -1, no gold and no party yet. The party is made in the
	-- campaign's start area, the village, as party creation will make it.
	{ name = 'a new game starts in the village and the hero joins the party', frames = 200,
		start = function()
			check(Vantorix_NewGame('SAMPLE') == true, 'no new game started in the campaign SAMPLE')
			check(global('CHAPTER') == 0 and global('DREAM') == -1 and Vantorix_PartyGold() == 0,
				string.format('the new game is not the initial game (chapter %d, dream %d, gold %d)', global('CHAPTER'),
					global('DREAM'), Vantorix_PartyGold()))
			check(#Vantorix_Party().portraits == 0, 'the new game has a party before the start area')
			check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
		end,
		-- A few frames on, so that joining has settled before the first order.
		done = function(frames) return global('HeroJoined') == 1 and Vantorix_CreatureHitPoints(HERO) ~= nil and frames > 60 end },
	look('VILLAGE'),
	-- The Lua menus reach the engine through the bound globals: the world screen is the active
	-- screen, the session and its clock are those the hooks read, and the clock runs.
	{ name = 'the bound globals name the world screen, the session and its running clock', frames = 120,
		start = function()
			check(Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true',
				'the active screen is not the global worldScreen')
			check(Vantorix_LuaValue('rawequal(game, e:GetObjectGame()) and rawequal(timer, game:GetWorldTimer())') == 'true',
				'the globals game and timer are not the session and its clock')
			boundTimeFrom = tonumber(Vantorix_LuaValue('timer:GetCurrentTime()'))
			check(boundTimeFrom == Vantorix_WorldTime(), string.format('the bound clock reads %s, the world time is %s',
				tostring(boundTimeFrom), tostring(Vantorix_WorldTime())))
		end,
		done = function()
			local now = tonumber(Vantorix_LuaValue('timer:GetCurrentTime()'))
			return now == Vantorix_WorldTime() and now > boundTimeFrom
		end },
	worldMenuSteps[1], worldMenuSteps[2], worldMenuSteps[3], worldMenuSteps[4], worldMenuSteps[5],
	worldMenuSteps[6], worldMenuSteps[7],
	-- Items change hands (Vantorix_SwapItem, Vantorix_GroundItems): the hero takes the village
	-- chest's arrows and potion into his pack (slots 0 POTHEAL, 2 ARROW*20, 3 SW1H02 of the chest;
	-- a taken slot stays empty), drops the short sword at his feet, where a ground pile takes it
	-- by message, then picks it up and puts it into his second weapon slot (36).
	{ name = "the hero takes the chest's arrows and potion and drops the short sword", frames = 60,
		start = function()
			for _, take in ipairs({ { 2, 'ARROW', 20 }, { 0, 'POTHEAL', 1 } }) do
				local done, strref, held, count = Vantorix_SwapItem('VChest', take[1])
				check(done == 1 and held == take[2] and count == take[3],
					string.format('the chest gave %s x %s (result %s, string %s), not %s', tostring(held),
						tostring(count), tostring(done), tostring(strref), take[2]))
				done, strref, held = Vantorix_SwapItem(0, 0x7FFF)
				check(done == 1 and held == nil, string.format('the hero did not pack the %s (string %s)', take[2],
					tostring(strref)))
			end
			local done, _, held = Vantorix_SwapItem('VChest', 3)
			check(done == 1 and held == 'SW1H02', 'the chest gave no short sword: ' .. tostring(held))
			done, _, held = Vantorix_SwapItem('ground', 0x7FFF)
			check(done == 1 and held == nil, 'the short sword was not dropped')
		end,
		done = function()
			local packed = {}
			for slot, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
				if slot >= 18 and slot <= 33 then packed[name] = true end
			end
			check(packed.ARROW and packed.POTHEAL, 'the arrows and the potion are not in the pack')
			local _, x, y = Vantorix_CreatureWhere(HERO)
			for _, name in ipairs(Vantorix_GroundItems('VILLAGE', x, y) or {}) do
				if name == 'SW1H02' then return true end
			end
			return false
		end },
	{ name = 'the hero picks the short sword up and equips it', frames = 30,
		start = function()
			local _, x, y = Vantorix_CreatureWhere(HERO)
			local slot
			for index, name in ipairs(Vantorix_GroundItems('VILLAGE', x, y) or {}) do
				if name == 'SW1H02' then slot = index - 1 end
			end
			local done, _, held = Vantorix_SwapItem('ground', slot or 0)
			check(done == 1 and held == 'SW1H02', 'the short sword was not picked up: ' .. tostring(held))
			local strref
			done, strref, held = Vantorix_SwapItem(0, 36)
			check(done == 1 and held == nil, 'the short sword was not equipped (string ' .. tostring(strref) .. ')')
		end,
		done = function() return (Vantorix_CreatureItems(HERO) or {})[36] == 'SW1H02' end },
	-- A full pack: fourteen long swords fill the hero's pack beside the arrows and the potion; the
	-- short sword taken off his belt finds no room there (string 0xF0003A, his "inventory full"
	-- line in the message log) and goes back; then the long swords go.
	{ name = 'a full pack refuses the short sword and the hero says "inventory full"', frames = 240,
		start = function()
			local gifts = {}
			for _ = 1, 14 do gifts[#gifts + 1] = 'GiveItemCreate("SW1H01",Myself,0,0,0)' end
			order(table.concat(gifts, '\n'), false)
		end,
		done = function()
			if packTried == nil then
				local packed = 0
				for slot in pairs(Vantorix_CreatureItems(HERO) or {}) do
					if slot >= 18 and slot <= 33 then packed = packed + 1 end
				end
				if packed < 16 then return false end
				local done, _, held = Vantorix_SwapItem(0, 36)
				check(done == 1 and held == 'SW1H02', 'the short sword did not come off: ' .. tostring(held))
				local strref
				done, strref, held = Vantorix_SwapItem(0, 0x7FFF)
				check(done == 0 and strref == 0xF0003A and held == 'SW1H02',
					string.format('a full pack gave result %s, string %s, hand %s', tostring(done), tostring(strref),
						tostring(held)))
				done, _, held = Vantorix_SwapItem(0, 36)
				check(done == 1 and held == nil, 'the short sword did not go back on')
				packTried = true
			end
			local lines, spoken = Vantorix_MessageLog()
			for _, list in ipairs({ lines or {}, spoken or {} }) do
				for _, line in pairs(list) do
					if line:find('Inventory full', 1, true) then return true end
				end
			end
			return false
		end },
	{ name = 'the long swords leave the pack', frames = 120,
		start = function()
			local takes = {}
			for _ = 1, 14 do takes[#takes + 1] = 'DestroyItem("SW1H01")' end
			order(table.concat(takes, '\n'), false)
		end,
		done = function()
			for _, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
				if name == 'SW1H01' then return false end
			end
			return (Vantorix_CreatureItems(HERO) or {})[36] == 'SW1H02'
		end },
	-- The hero's action bar: his quick potion drunk by a click, a mage's spell list paged, her mage
	-- book, the last potion dragged in the pack.
	barSteps[1], barSteps[2], barSteps[3], barSteps[4], barSteps[5], barSteps[6], barSteps[7],
	-- A room at the inn, and the first chapter's dream.
	restSteps[1], restSteps[2], restSteps[3],
	-- The small folk: the cow stands by the well drawn from its own files, a chicken wanders off
	-- its spot in the front list.
	{ name = 'the cow stands by the well and a chicken wanders', frames = 600,
		start = function()
			local _, x, y = Vantorix_CreatureWhere('Chicken')
			chickenFrom = {x = x, y = y}
		end,
		done = function()
			local cowId, _, _, _, _, cow = Vantorix_CreatureAnimation('Cow')
			check(cowId == 0xB000, 'the village has no cow of the animation B000')
			check(cow.body == 'VCOWG1' or cow.body == 'VCOWG1E', 'the cow shows the file ' .. tostring(cow.body))
			local chickenId, _, _, _, _, chicken = Vantorix_CreatureAnimation('Chicken')
			check(chickenId == 0xC200 and chicken.listType == 0, 'the village has no chicken walking in the front list')
			local _, x, y = Vantorix_CreatureWhere('Chicken')
			return x ~= chickenFrom.x or y ~= chickenFrom.y
		end },
	{ name = 'the village\'s day song plays', frames = 600, done = songPlays(MUSIC_VILLAGE) },
	{ name = 'the options\' music slider at 50 plays the library at 16383', frames = 60,
		done = function()
			check(Vantorix_GetOption(4, 7) == 20, 'the music slider stands at ' .. tostring(Vantorix_GetOption(4, 7)))
			local _, _, _, volume, quiet = Vantorix_MusicState()
			check(volume == MUSIC_VOLUME_50 or quiet, string.format('the library plays the music at %s', tostring(volume)))
			return not quiet and volume == MUSIC_VOLUME_50
		end },
	soundSteps[1], soundSteps[2], soundSteps[3],
	{ name = 'the elder greets the hero', frames = 600,
		start = function()
			startGold, startXp = Vantorix_PartyGold(), Vantorix_CreatureStat(HERO, XP)
			order('PlayerDialog("Elder")', true)
		end,
		-- His greeting is spoken (ELDERHI, which ducks the other sounds): the hum's channel drops
		-- by a quarter while it plays.
		done = function()
			listenToGreeting()
			if not greetingDucked then return false end
			check(duckedLevel == math.floor(humLevel * 75 / 100), string.format('the hum\'s channel is at %s while the elder speaks, not %d',
				tostring(duckedLevel), math.floor(humLevel * 75 / 100)))
			return choose('ELDERD', 0, 'I will bring it back')
		end },
	{ name = 'the elder gives the quest and the key', frames = 300,
		done = function() return reply('ELDERD', 1, 0) end },
	{ name = 'the quest is set', frames = 300,
		-- The greeting has ended long since: nothing ducks, and the hum's channel is back at its level.
		done = function()
			local _, ducks = Vantorix_SoundVoices()
			return Vantorix_Dialog() == nil and global('SampleQuest') == 1 and partyHas('GATEKEY') and ducks == 0 and
				Vantorix_SoundLevels()[humChannel + 1] == humLevel
		end },
	{ name = 'the quest is in the journal', frames = 1,
		done = function()
			local quest = journalEntry(1004)
			check(quest ~= nil and quest.type == 1, 'the elder\'s quest is not open in the journal')
			return true
		end },
	journalSteps[1], journalSteps[2],
	-- The trader's shop: his conversation's end opens the store screen on the buy-and-sell panel;
	-- its cancel button brings the world screen back.
	-- What the hero brings to the shop: gold, a wolf's pelt and the ring only lore tells apart; and
	-- the party's good name (reputation 10, as the shrine's table reads it).
	{ name = 'the hero takes gold, a pelt and a ring to the shop', frames = 120,
		start = function()
			order('GiveGoldForce(600)\nReputationInc(10)\nGiveItemCreate("PELT",Myself,1,0,0)\nGiveItemCreate("RINGMYST",Myself,0,0,0)', false)
		end,
		done = function() return partyHas('PELT') and partyHas('RINGMYST') and Vantorix_PartyGold() >= 300 end },
	{ name = 'the trader opens his shop', frames = 900,
		start = function() order('PlayerDialog("Trader")', true) end,
		done = function()
			reply('SHOPD', 0, 0)
			return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), storeScreen)') == 'true'
		end },
	-- Trading through the store screen's panels: two potions and twenty arrows bought, a wolf's
	-- pelt sold, the ring only lore tells apart identified for the shop's fee; then what was
	-- bought and the ring go back, so that the pack is as it was.
	{ name = 'the hero buys potions and arrows, sells a pelt and has the ring identified', frames = 60,
		done = function()
			check(partyHas('PELT') and partyHas('RINGMYST') and Vantorix_PartyGold() >= 300, 'the hero has no pelt, ring or gold')
			local packBefore = {}
			for slot, name in pairs(Vantorix_CreatureItems(HERO) or {}) do
				if slot >= 18 and slot <= 33 and name ~= 'PELT' and name ~= 'RINGMYST' then packBefore[slot] = name end
			end
			local function ui(chunk) return Vantorix_LuaValue(chunk) end
			local function row(list, item)
				return tonumber(ui(string.format("(function() for i, r in ipairs(store.%s or {}) do " ..
					"if r.item ~= nil and r.item.res == '%s' then return i - 1 end end return -1 end)()", list, item)))
			end
			local function trade(list, item, count)
				local index = row(list, item)
				check(index ~= nil and index >= 0, 'the ' .. list .. ' of the shop show no ' .. item)
				local select = list == 'storeItems' and 'SelectStoreItem' or 'SelectGroupItem'
				local counted = list == 'storeItems' and 'SetStoreItemCount' or 'SetGroupItemCount'
				ui(string.format('storeScreen:%s(%d, true)', select, index))
				if count > 1 then ui(string.format('storeScreen:%s(%d, %d)', counted, index, count)) end
			end
			ui('storeScreen:UpdateBuySellPanel()')
			trade('storeItems', 'POTHEAL', 2)
			trade('storeItems', 'ARROW', 20)
			local gold, cost = Vantorix_PartyGold(), tonumber(ui('storeScreen:GetStoreCost()'))
			check(cost > 0 and ui('storeScreen:IsBuyItemButtonClickable()') == 'true', 'the shop will not sell (' .. cost .. ')')
			ui('storeScreen:OnBuyItemButtonClick()')
			check(Vantorix_PartyGold() == gold - cost, string.format('buying for %d left %d of %d gold', cost,
				Vantorix_PartyGold(), gold))
			check(partyHas('POTHEAL') and partyHas('ARROW'), 'the potions and arrows are not in the pack')
			gold = Vantorix_PartyGold()
			trade('groupItems', 'PELT', 1)
			local paid = tonumber(ui('storeScreen:GetGroupCost()'))
			ui('storeScreen:OnSellItemButtonClick()')
			check(paid > 0 and Vantorix_PartyGold() == gold + paid and not partyHas('PELT'),
				string.format('the pelt sold for %d left %d of %d gold', paid, Vantorix_PartyGold(), gold))
			ui('storeShowPanel(4)')
			check(ui('storeCurMenuId') == '4' and ui('storePanelMenu') == 'STORE_IDENTIFY', 'no identify panel: ' .. tostring(ui('storePanelMenu')))
			local ring = tonumber(ui("(function() for i, r in ipairs(store.identifyItems or {}) do " ..
				"if r.item ~= nil and r.item.res == 'RINGMYST' and r.valid == 1 then return i - 1 end end return -1 end)()"))
			check(ring ~= nil and ring >= 0, 'the shop offers no identification of the ring')
			gold = Vantorix_PartyGold()
			ui(string.format('storeScreen:SelectIdentifyItem(%d, true)', ring))
			ui('storeScreen:OnIdentifyItemButtonClick()')
			check(Vantorix_PartyGold() == gold - 20, string.format('identifying left %d of %d gold', Vantorix_PartyGold(), gold))
			check(ui('store.identifyText ~= nil and #store.identifyText > 0') == 'true', 'the identify panel shows no text')
			ui('storeShowPanel(2)')
			trade('groupItems', 'POTHEAL', 2)
			trade('groupItems', 'ARROW', 20)
			trade('groupItems', 'RINGMYST', 1)
			ui('storeScreen:OnSellItemButtonClick()')
			for slot = 18, 33 do
				local now = (Vantorix_CreatureItems(HERO) or {})[slot]
				check(now == packBefore[slot], string.format('pack slot %d holds %s, not %s', slot, tostring(now),
					tostring(packBefore[slot])))
			end
			print(string.format('e2e: the hero traded at the shop, %d gold left', Vantorix_PartyGold()))
			return true
		end },
	{ name = 'the shop shows its buy-and-sell panel and closes again', frames = 60,
		start = function()
			check(Vantorix_LuaValue('storeCurMenuId') == '2', 'the shop opened on panel ' ..
				tostring(Vantorix_LuaValue('storeCurMenuId')))
			Vantorix_LuaValue('storeScreen:OnMainCancelButtonClick()')
		end,
		done = function() return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' end },
	-- Leaving the shop writes its stock back: the store read anew from its resource holds the
	-- pelt and the ring it bought (its own file has neither), at the prices kept for the load.
	{ name = 'the shop keeps the pelt and the ring it bought', frames = 1,
		done = function()
			for _, item in ipairs({'PELT', 'RINGMYST'}) do
				local buy, sell, stock = Vantorix_StorePrices('SHOP', item)
				check(stock == 1 and buy ~= nil and buy > 0 and sell > 0, string.format(
					'the shop holds %s of %s, sold at %s, bought at %s', tostring(stock), item, tostring(buy), tostring(sell)))
				storeVisits[item] = {buy = buy, sell = sell}
			end
			return true
		end },
	-- The village shrine: Sister Maren's conversation opens the temple on its donations; a gift
	-- of 200 gold (above every row's least donation) is blessed, and the shrine's healing spell
	-- is bought for the hero (hit points read back); then the world screen comes back.
	{ name = 'the priestess opens the shrine', frames = 900,
		start = function() order('PlayerDialog("Priest")', true) end,
		done = function()
			reply('SHRINED', 0, 0)
			return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), storeScreen)') == 'true'
		end },
	{ name = 'the shrine blesses a donation and heals the hero', frames = 60,
		done = function()
			local function ui(chunk) return Vantorix_LuaValue(chunk) end
			check(ui('storeCurMenuId') == '9', 'the shrine opened on panel ' .. tostring(ui('storeCurMenuId')))
			local gold = Vantorix_PartyGold()
			check(gold >= 220, 'the hero brings only ' .. gold .. ' gold to the shrine')
			ui("(function() storeDonateAmountEdit = '200' return 0 end)()")
			check(ui('storeScreen:IsDonateButtonClickable()') == 'true', 'the donation cannot be made')
			ui('storeScreen:OnDonateButtonClick()')
			check(Vantorix_PartyGold() == gold - 200, string.format('the donation left %d of %d gold', Vantorix_PartyGold(), gold))
			check(ui("string.find(store.donateText or '', 'blesses your gift', 1, true) ~= nil") == 'true',
				'the donation earned no blessing: ' .. tostring(ui('store.donateText')))
			ui('storeShowPanel(5)')
			ui('storeScreen:SelectSpellItem(0, true)')
			check(ui('storeScreen:IsBuySpellButtonClickable()') == 'true', 'the healing cannot be bought')
			shrineHp, shrineMost = Vantorix_CreatureHitPoints(HERO), Vantorix_CreatureStat(HERO, 1)
			gold = Vantorix_PartyGold()
			ui('storeScreen:OnBuySpellButtonClick()')
			check(Vantorix_PartyGold() == gold - 20, string.format('the healing left %d of %d gold', Vantorix_PartyGold(), gold))
			return true
		end },
	-- The hero casts the bought spell on himself as his next action.
	{ name = 'the shrine\'s healing reaches the hero and the shrine closes', frames = 120,
		done = function()
			if Vantorix_CreatureHitPoints(HERO) ~= math.min(shrineMost, shrineHp + 8) then return false end
			Vantorix_LuaValue('storeLeave(false)')
			return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true'
		end },
	-- The village inn: Ilse's conversation opens the inn on its rooms (the reply's actions end
	-- while the inn is shown, so she is interruptible again and the party may rest). Her mulled wine always comes with one of the inn's rumours (RUMOURD) in the drinks'
	-- text; three rooms rented in turn rest the party a whole day (so the village's day goes on
	-- at its hour), the clock and the gold moving by each rest and its price, the rooms' text
	-- telling the hours rested and the hit points each kind of room gives back.
	{ name = 'the hero takes gold to the inn', frames = 120,
		start = function()
			storeVisits.innGold = Vantorix_PartyGold()
			order('GiveGoldForce(100)', false)
		end,
		done = function() return Vantorix_PartyGold() >= storeVisits.innGold + 100 end },
	{ name = 'the innkeeper opens the inn', frames = 900,
		start = function() order('PlayerDialog("Innkeeper")', true) end,
		done = function()
			reply('INND', 0, 1)
			return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), storeScreen)') == 'true'
		end },
	-- Her reply's last action runs behind the inn's screen within a few frames.
	{ name = 'the party may rest at the inn', frames = 30,
		done = function()
			local may, why = Vantorix_CanRest(true)
			if may == true and why == REST_ALLOWED then return true end
			storeVisits.restRefusal = why
			return false
		end,
		report = function(title)
			print(string.format('e2e: %s the inn refuses the rest (string %x: %s)', title, storeVisits.restRefusal or 0,
				tostring(Vantorix_TimeString(storeVisits.restRefusal or 0))))
		end },
	-- The drinks panel shows the inn's quality (store flags bits 9 and 10: 0) as its picture,
	-- TVRNQUL0: a star of yellow over a mug's white foam, found in the frame around the picture's slot.
	{ name = 'the drinks panel shows the inn\'s quality picture', frames = 30,
		start = function()
			check(Vantorix_LuaValue('storeCurMenuId') == '7', 'the inn opened on panel ' ..
				tostring(Vantorix_LuaValue('storeCurMenuId')))
			Vantorix_LuaValue('storeShowPanel(8)')
			check(Vantorix_LuaValue('store.qualityIcon') == 'TVRNQUL0', 'the inn\'s quality picture is ' ..
				tostring(Vantorix_LuaValue('store.qualityIcon')))
			storeVisits.captured = nil
			Vantorix_CaptureFrame()
		end,
		done = function(frames)
			if storeVisits.captured == nil then
				storeVisits.captured = frames
				return false
			end
			if frames < storeVisits.captured + 2 then return false end
			local function near(r, g, b, R, G, B)
				return r ~= nil and math.abs(r - R) <= 12 and math.abs(g - G) <= 12 and math.abs(b - B) <= 12
			end
			local foam, star = 0, 0
			for y = 250, 330 do
				for x = 30, 110 do
					local r, g, b = Vantorix_ReadPixel(x, y)
					if near(r, g, b, 0xF0, 0xF0, 0xE0) then foam = foam + 1 end
					if near(r, g, b, 0xF0, 0xD0, 0x40) then star = star + 1 end
				end
			end
			check(foam > 0 and star > 0, string.format('the quality picture shows %d foam and %d star pixels', foam, star))
			return true
		end },
	{ name = 'the inn tells a rumour over the mulled wine and lets rooms for a day', frames = 60,
		done = function()
			local function ui(chunk) return Vantorix_LuaValue(chunk) end
			ui('storeShowPanel(8)')
			check(ui('storeCurMenuId') == '8' and ui('storePanelMenu') == 'STORE_DRINKS', 'no drinks panel: ' ..
				tostring(ui('storePanelMenu')))
			local wine = tonumber(ui("(function() for i, d in ipairs(store.drinks or {}) do " ..
				"if d.name == 'Mulled Wine' then return i - 1 end end return -1 end)()"))
			check(wine ~= nil and wine >= 0, 'the inn serves no mulled wine')
			local gold = Vantorix_PartyGold()
			ui(string.format('storeScreen:OnBuyDrinkButtonClick(%d)', wine))
			check(Vantorix_PartyGold() == gold - 3, string.format('the wine left %d of %d gold', Vantorix_PartyGold(), gold))
			local told = nil
			for strref = 1043, 1045 do
				if ui(string.format("string.find(store.drinkText or '', Vantorix_FetchString(%d), 1, true) ~= nil", strref)) ==
					'true' then told = strref end
			end
			check(told ~= nil, 'the wine came without a rumour: ' .. tostring(ui('store.drinkText')))
			ui('storeShowPanel(7)')
			for room, price in ipairs({5, 15, 40}) do
				local from, paid = Vantorix_WorldTime(), Vantorix_PartyGold()
				ui(string.format('storeScreen:SetRoomType(%d)', room))
				ui('storeScreen:OnRentRoomButtonClick()')
				check(Vantorix_WorldTime() - from == TIME_RESTING, string.format('room %d rested %d ticks (%s)', room,
					Vantorix_WorldTime() - from, tostring(ui('store.roomText'))))
				check(Vantorix_PartyGold() == paid - price, string.format('room %d left %d of %d gold', room,
					Vantorix_PartyGold(), paid))
				local rested = string.format('You rested 8 hours; each of you recovered %d hit points.', room)
				check(ui(string.format("store.roomText == '%s'", rested)) == 'true', string.format('room %d tells %s', room,
					tostring(ui('store.roomText'))))
			end
			print(string.format('e2e: the inn told rumour %d and let three rooms, %d gold left', told, Vantorix_PartyGold()))
			Vantorix_LuaValue('storeLeave(false)')
			return true
		end },
	{ name = 'the inn closes back to the village', frames = 60,
		done = function() return Vantorix_LuaValue('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' end },
	{ name = 'the ranger joins', frames = 900,
		start = function() order('PlayerDialog("Ranger")', true) end,
		done = function() return reply('RANGERD', 1, 0) end },
	{ name = 'the ranger is in the party', frames = 300,
		done = function()
			-- The conversation holds the world still: she joins once it has ended.
			local allegiance = Vantorix_CreatureAllegiance(RANGER)
			if Vantorix_Dialog() ~= nil then reply('RANGERD', 3, 0) end
			return allegiance == 2 and Vantorix_Dialog() == nil
		end },
	priestSteps[1], priestSteps[2],
	inventorySteps[1], inventorySteps[2], inventorySteps[3], inventorySteps[4], inventorySteps[5], inventorySteps[6],
	keySteps[1], keySteps[2], keySteps[3], keySteps[4],
	recordSteps[1], recordSteps[2],
	characterSteps[1], characterSteps[2], characterSteps[3], characterSteps[4], characterSteps[5], characterSteps[6],
	characterSteps[7],
	recordRestSteps[1], recordRestSteps[2], characterSteps[6],
	interfaceSteps[1], interfaceSteps[2], interfaceSteps[3], interfaceSteps[4],
	worldMapSteps[1], worldMapSteps[2], worldMapSteps[3], worldMapSteps[4],
	wolfInSight(), refusalLogged(),
	{ name = 'the world map shows the woods visited', frames = 60,
		done = function()
			local map = Vantorix_WorldMap()
			check(map ~= nil, 'the game has no world map')
			for _, area in ipairs(map.areas) do
				if area.name == 'WOODS' then return area.flags % 16 >= 8 end
			end
			return false
		end },
	{ name = 'the wolves die', frames = 3000,
		done = fight('SPRITE_IS_DEADWolf', 2), report = creatures },
	{ name = 'the wolves growled and died aloud', frames = 60,
		done = function() return heardAll({ 'WOLFGRWL', 'WOLFDIE' }) end },
	bloodSteps[1],
	{ name = 'the woods\' song plays, or the battle song after the wolves attacked', frames = 900,
		done = songPlays(MUSIC_WOODS, MUSIC_BATTLE) },
	{ name = 'the gate opens with the key', frames = 1500,
		start = function()
			local open, locked = Vantorix_DoorState('Gate')
			check(open == false and locked == true, 'the gate was not shut and locked')
			order('OpenDoor("Gate")', true)
		end,
		done = function() return (Vantorix_DoorState('Gate')) == true end },
	look('WOODS'),
	-- The burrowing beetle by the gate rises as the party passes and fights on after the wolves:
	-- while it does the battle song plays on, and unfought it follows the party into the barrow.
	{ name = 'the beetle by the gate dies', frames = 3000,
		done = fight('SPRITE_IS_DEADWoodsBeetle', 1), report = creatures },
	-- The scout on the path shoots at the party with his bow once he sees it; the hero fells him.
	{ name = 'the scout on the path dies', frames = 3000,
		done = fight('SPRITE_IS_DEADScout', 1), report = creatures },
	{ name = 'the scout shot his arrows', frames = 1,
		done = function()
			check(shooters.Scout, 'the scout never shot')
			return true
		end },
	-- Under the automation hook the fades between songs count frames (the long fade back from
	-- the battle song is 15 s: 455 frames) and the frame loop renders the mix, so the songs'
	-- sections end by frames too: the hand-back takes the same frames on any machine.
	{ name = 'the battle song hands back to the woods\' song', frames = 1800,
		done = function() return battleSongHeard and songPlays(MUSIC_WOODS)() end,
		report = function(title)
			local song, section = Vantorix_MusicState()
			creatures(string.format('%s (battle song heard: %s, song %s section %s)', title, tostring(battleSongHeard),
				tostring(song), tostring(section)))
		end },
	{ name = 'the hero walks through the gate', frames = 900,
		start = function() order('MoveToPoint([500.224])', true) end,
		done = function() return (Vantorix_CreatureCell(HERO)) >= 29 end },
	{ name = 'the party enters the barrow', frames = 1500,
		start = function()
			-- Over the woods a bird flies in the flight list, unseen by infravision.
			local birdId, _, _, _, _, bird = Vantorix_CreatureAnimation('Bird')
			check(birdId == 0xD000 and bird.listType == 2 and bird.infravision == false,
				'no bird flies over the woods')
			check(Vantorix_UseRegion('ToBarrow') == true, 'the woods have no cave entrance')
		end,
		done = function()
			if Vantorix_VisibleArea() ~= 'BARROW' then return false end
			local batId, _, _, _, _, bat = Vantorix_CreatureAnimation('Bat')
			check(batId == 0xC500 and bat.listType == 2, 'no bat flies in the barrow\'s flight list')
			return true
		end },
	trapSteps[1],
	restWounded('at the barrow\'s way in'),
	-- Before the bandits a skeleton guard of one file per action (animation EB10) holds its sword.
	{ name = 'the skeleton guard falls', frames = 3000,
		start = function()
			local id, _, _, _, _, guard = Vantorix_CreatureAnimation('SkeletonGuard')
			check(id == 0xEB10 and string.sub(guard.weapon, 1, 5) == 'MSKLS',
				'no skeleton guard holds its sword before the bandits')
		end,
		done = fight('SPRITE_IS_DEADSkeletonGuard', 1), report = creatures },
	{ name = 'the bandits die', frames = 3000,
		start = function()
			local bandits = 0
			for _, c in ipairs(Vantorix_AreaCreatures() or {}) do
				if c.name == 'Bandit' then
					bandits = bandits + 1
					check(c.hp > 0 and c.hp <= 15 and bit32.band(c.state, STATE_DEAD) == 0,
						string.format('a bandit has %d hit points and state %x before the fight', c.hp, c.state))
				end
			end
			check(bandits == 2, string.format('the barrow lists %d bandits', bandits))
		end,
		done = fight('SPRITE_IS_DEADBandit', 2), report = creatures },
	{ name = 'the bandits struck aloud', frames = 60,
		done = function() return heardAll({ 'MANSWING' }) end },
	{ name = 'the bandit with the bow shot his arrows', frames = 1,
		done = function()
			check(shooters.Bandit, 'the bandit with the bow never shot')
			return true
		end },
	bloodSteps[2],
	restWounded('in the barrow\'s hall'),
	{ name = 'the hidden door is found and opened', frames = 1500,
		start = function()
			local _, _, flags = Vantorix_DoorState('Hidden')
			check(flags ~= nil and bit32.band(flags, 0x80) ~= 0, 'the barrow has no hidden door')
			order('MoveToPoint([240.160])\nDetectSecretDoor("Hidden")\nOpenDoor("Hidden")', true)
		end,
		done = function() return (Vantorix_DoorState('Hidden')) == true end },
	-- The party waits in the doorway until the mage, of a first level's few hit points, has drunk his
	-- potion and cast his flare at it: a blow that fells him first would leave both unseen.
	{ name = 'the bandit mage drinks his potion and casts his flare at the party in the doorway', frames = 900,
		done = function() return mageMirrored and (Vantorix_AreaVariable('BARROW', 'MageCast') or 0) >= 1 end,
		report = creatures },
	{ name = 'the mage dies', frames = 3000,
		done = fight('SPRITE_IS_DEADBanditMage', 1, true), report = creatures },
	{ name = 'the mage drank his potion of mirror images', frames = 60,
		done = function()
			check(mageMirrored, 'the bandit mage showed no mirror images')
			return true
		end },
	sequencerSteps[1],
	bloodSteps[3],
	-- The wyrm of the last chamber, a monster drawn in four pieces, sleeps on through the fight,
	-- neutral and unharmed, for no one attacked it. Its sleep lasts 60 seconds and its script casts
	-- it again as it wakes unharmed, so after a long fight the step may find it awake for the few
	-- frames between the two: it waits for the sleep.
	{ name = 'the wyrm sleeps on in the last chamber', frames = 60,
		done = function()
			local id, _, _, _, _, wyrm = Vantorix_CreatureAnimation('Wyrm')
			check(id == 0x1310, 'no wyrm in the barrow')
			check(wyrm.pieces ~= nil and #wyrm.pieces == 4, 'the wyrm is not drawn in four pieces')
			check((Vantorix_CreatureAllegiance('Wyrm')) == 128, 'the wyrm is no longer neutral')
			check(Vantorix_CreatureHitPoints('Wyrm') == 40, 'the wyrm was hurt')
			return bit32.band(Vantorix_CreatureState('Wyrm'), 0x1) ~= 0
		end, report = creatures },
	look('BARROW'),
	-- The fire trap before the chest bursts on whoever walks up to it: a wounded party rests first.
	restWounded('before the chest'),
	{ name = 'the chest is broken open', frames = 3000,
		start = function()
			local locked, items = Vantorix_ContainerState('LChest')
			check(locked == true and items[1] == 'LANTERN', 'the lantern is not in the locked chest')
		end,
		-- A blow at the lock every few seconds, as a player clicks on the chest with the bash
		-- cursor, until it breaks.
		done = function(frames)
			if not Vantorix_ContainerState('LChest') then return true end
			if bashes == 0 or frames - bashes > 150 then
				bashes = frames
				order('BashDoor("LChest")', true)
			end
			return false
		end },
	{ name = 'the lantern is taken', frames = 900,
		start = function() order('PickUpItem("LANTERN")', true) end,
		done = function() return partyHas('LANTERN') end },
	trapSteps[2],
	{ name = 'the party walks back to the woods', frames = 1500,
		start = function() check(Vantorix_UseRegion('ToWoods') == true, 'the barrow has no way out') end,
		done = function() return Vantorix_VisibleArea() == 'WOODS' end },
	{ name = 'the party walks back to the village', frames = 2000,
		start = function() check(Vantorix_UseRegion('ToVillage') == true, 'the woods have no road to the village') end,
		done = function() return Vantorix_VisibleArea() == 'VILLAGE' end },
	sequencerSteps[2], sequencerSteps[3], sequencerSteps[4], sequencerSteps[5],
	{ name = 'the elder asks for the lantern', frames = 1500,
		start = function() order('PlayerDialog("Elder")', true) end,
		done = function() return reply('ELDERD', 2, 0) end },
	{ name = 'the elder thanks the party', frames = 300,
		done = function() return reply('ELDERD', 3, 0) end },
	{ name = 'the quest is done', frames = 300,
		done = function()
			return global('SampleQuest') == 2 and not partyHas('LANTERN') and Vantorix_PartyGold() > startGold and
				Vantorix_CreatureStat(HERO, XP) > startXp
		end },
	{ name = 'the journal holds the quest done', frames = 1,
		done = function()
			local done = journalEntry(1009)
			check(done ~= nil and done.type == 2, 'the quest\'s end is not in the journal')
			return true
		end },
	-- The elder's thanks end the first chapter (sample/resources/CHPTXT1.2da): once the
	-- conversation is over, the chapter screen shows its two lines on the "CHAPTER" menu with
	-- the chapter song (row 5 of SongList), chapter 1 set; its Done goes back to the village.
	{ name = 'the chapter ends on its text screen with the chapter song', frames = 900,
		done = function()
			if Vantorix_ChapterText() ~= 'CHPTXT1' then return false end
			check(global('CHAPTER') == 1, 'the chapter is ' .. global('CHAPTER'))
			check(type(text_CHAPTERSCROLL) == 'string' and text_CHAPTERSCROLL:find('lantern burns again', 1, true) ~= nil,
				'the chapter screen shows ' .. tostring(text_CHAPTERSCROLL))
			check(Vantorix_IsMenuOnStack('CHAPTER'), 'the chapter screen has no "CHAPTER" menu')
			return songPlays(5)()
		end },
	{ name = 'the chapter screen closes into the village', frames = 120,
		start = function() Vantorix_ChapterText(true) end,
		done = function() return Vantorix_ChapterText() == '' and Vantorix_VisibleArea() == 'VILLAGE' end },
	levelUpSteps[1], levelUpSteps[2], levelUpSteps[3], characterSteps[6],
	mapNoteSteps[1], mapNoteSteps[2], mapNoteSteps[3],
	-- The game is saved, the quest's variable changed, and the save loaded back: the variable, the
	-- gold, the journal, the world map and the party in the village are the save's again.
	{ name = 'the game is saved and listed once', frames = 1,
		done = function()
			savedGold, savedXp = Vantorix_PartyGold(), Vantorix_CreatureStat(HERO, XP)
			check(Vantorix_SaveGame(SAVE) == true, 'the game was not saved as ' .. SAVE)
			local count = 0
			for _, name in ipairs(Vantorix_SaveGames()) do
				if name == SAVE then count = count + 1 end
			end
			check(count == 1, string.format('the save is listed %d times', count))
			-- The load screen's entry: the name without its number, the hero, the chapter the lantern
			-- began.
			local entry = nil
			for _, slot in ipairs(Vantorix_SaveGameSlots()) do
				if slot.fileName == SAVE then entry = slot end
			end
			check(entry ~= nil, 'the save has no entry in the load screen\'s list')
			check(entry.slotName == 'Village' and entry.sName == 'Ardan' and
				entry.chapter == 'Chapter Two: The Lantern Returned' and entry.fileTime > 0,
				string.format('the save\'s entry reads %s, %s, %s, %s', tostring(entry.slotName), tostring(entry.sName),
					tostring(entry.chapter), tostring(entry.fileTime)))
			return true
		end },
	{ name = 'the quest changes after the save', frames = 300,
		start = function() order('SetGlobal("SampleQuest","GLOBAL",9)', true) end,
		done = function() return global('SampleQuest') == 9 end },
	-- The save is picked from the sample's saved-game list (menu SAVELIST) by its row, as a
	-- player clicks it once the list shows; the list shows the load screen's entries.
	{ name = 'the saved-game list shows the save', frames = 30,
		start = function()
			gameSaves = Vantorix_SaveGameSlots()
			chosenSave = nil
			Vantorix_PushMenu('SAVELIST')
			check(Vantorix_IsMenuOnStack('SAVELIST'), 'the saved-game list did not open')
		end,
		done = function(frames) return frames > 2 end },
	{ name = 'the save is picked from the saved-game list by its row', frames = 30,
		start = function() Vantorix_SelectListItem(SAVE) end,
		done = function() return chosenSave == SAVE end },
	{ name = 'the save loads back', frames = 60,
		start = function()
			Vantorix_PopMenu('SAVELIST')
			check(Vantorix_LoadGame(chosenSave) == true, 'the save did not load')
		end,
		done = function(frames)
			if Vantorix_VisibleArea() ~= 'VILLAGE' then return false end
			check(global('SampleQuest') == 2, 'the loaded quest stands at ' .. global('SampleQuest'))
			check(Vantorix_PartyGold() == savedGold, string.format('the loaded party holds %d gold, not %d',
				Vantorix_PartyGold(), savedGold))
			local done = journalEntry(1009)
			check(done ~= nil and done.type == 2, 'the loaded journal lacks the quest\'s end')
			local woods = nil
			for _, area in ipairs(Vantorix_WorldMap().areas) do
				if area.name == 'WOODS' then woods = area end
			end
			check(woods ~= nil and woods.flags % 16 >= 8, 'the loaded world map has not the woods visited')
			local party = Vantorix_Party()
			check(#party.portraits == 2, string.format('the loaded party has %d members', #party.portraits))
			for _, member in ipairs(party.portraits) do
				check(member.area == 'VILLAGE', 'a loaded member stands in ' .. tostring(member.area))
			end
			return true
		end },
	{ name = 'the loaded shop still holds the pelt and the ring at their prices', frames = 1,
		done = function()
			for _, item in ipairs({'PELT', 'RINGMYST'}) do
				local buy, sell, stock = Vantorix_StorePrices('SHOP', item)
				local kept = storeVisits[item]
				check(kept ~= nil and stock == 1 and buy == kept.buy and sell == kept.sell, string.format(
					'the loaded shop holds %s of %s, sold at %s, bought at %s', tostring(stock), item, tostring(buy),
					tostring(sell)))
			end
			return true
		end },
	mapNoteSteps[4], mapNoteSteps[5], mapNoteSteps[6],
	-- The loaded hero joins the village's drawing lists on the next frames, with his experience.
	{ name = 'the loaded hero stands in the village with his experience', frames = 60,
		done = function()
			local xp = Vantorix_CreatureStat(HERO, XP)
			if xp == nil then return false end
			check(xp == savedXp, string.format('the loaded hero has %d experience, not %d', xp, savedXp))
			return true
		end },
	levelUpSteps[4],
	commentStep,
	-- The hero travels as a character file (home:/characters/ARDAN.chr, checked by check.cmake):
	-- exported, then imported again into the party as a third member of his name.
	{ name = 'the hero is exported and comes back as a character', frames = 60,
		start = function()
			exportedLevel = Vantorix_CreatureStat(HERO, LEVEL)
			exportedItems = Vantorix_CreatureItems(HERO)
			-- His biography, as the creation screen's biography panel sets it, goes with him.
			local set, failure = Vantorix_LuaValue('game:ChangeBiography(0, "Raised in the village by the well.")')
			check(set ~= nil, 'the biography was not set: ' .. tostring(failure))
			check(Vantorix_ExportCharacter(0, 'ARDAN') == true, 'the hero was not exported')
			importedId = Vantorix_ImportCharacter('ARDAN')
			check(importedId ~= nil, 'the exported hero was not imported')
		end,
		done = function()
			local party = Vantorix_Party()
			if #party.portraits ~= 3 then return false end
			local hero, imported = party.portraits[1], party.portraits[3]
			check(imported.id == importedId and imported.name == hero.name,
				string.format('the imported member is %s (%s), not %s', tostring(imported.name), tostring(imported.id),
					tostring(hero.name)))
			return true
		end },
	partySteps[1], partySteps[2], partySteps[3], partySteps[4], partySteps[5], partySteps[6],
	-- The character file outlives its game: in a new game of the campaign the exported hero joins
	-- the party from his character file, with his level and his items.
	{ name = 'a new game starts again in the village', frames = 200,
		start = function()
			check(Vantorix_NewGame('SAMPLE') == true, 'no second new game started in the campaign SAMPLE')
			check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load for the second game')
		end,
		done = function(frames) return Vantorix_VisibleArea() == 'VILLAGE' and frames > 30 end },
	{ name = 'the exported hero joins the new party from his character file', frames = 60,
		start = function()
			importedId = Vantorix_ImportCharacter('ARDAN')
			check(importedId ~= nil, 'the new game did not take the exported hero')
		end,
		done = function()
			local imported = nil
			for _, member in ipairs(Vantorix_Party().portraits) do
				if member.id == importedId then imported = member end
			end
			if imported == nil then return false end
			check(imported.name == HERO, string.format('the imported member is %s, not the exported %s',
				tostring(imported.name), HERO))
			local level = Vantorix_CreatureStat(importedId, LEVEL)
			if level == nil then return false end
			check(level == exportedLevel, string.format('the imported hero is level %s, not %s', tostring(level),
				tostring(exportedLevel)))
			local items = Vantorix_CreatureItems(importedId) or {}
			for slot, name in pairs(exportedItems or {}) do
				check(items[slot] == name, string.format('the imported hero holds %s in slot %d, not %s',
					tostring(items[slot]), slot, name))
			end
			for slot, name in pairs(items) do
				check(exportedItems[slot] == name, string.format('the imported hero holds %s in slot %d he did not export',
					name, slot))
			end
			return true
		end },
}

-- The frame of the walk: the game opens on the sample's opening movie (a lantern glowing over
-- the village), which a click ends; the start menu follows with the menu song; its new-game button
-- opens character creation on a fresh creature whose summary asks for the first choice. Until
-- creation makes the party, the quest's first step starts the village's game itself. At the end
-- the escape menu, over the paused world, saves the game as "Village" and quits to the start
-- menu, whose load screen lists the save with its screenshot and loads it back.
local MUSIC_MENU = 0
local SAVE_NAME = 'Village'
local SAVE_FOLDER = '000000007-Village'
-- The movie is 320 x 180, letterboxed across the 1024 x 768 window from y 96, three times larger:
-- its lantern (160, 92) shows at (512, 390).
local LANTERN = {x = 512, y = 390}
local movieSeen, movieClicked, quitClicked, optionsShown = nil, false, false, nil
local frontSteps = {
	{ name = 'the opening movie shows the lantern and a click ends it', frames = 900,
		done = function(frames)
			if rawequal(e:GetActiveEngine(), projector) then
				if movieSeen == nil then
					Vantorix_CaptureFrame()
					movieSeen = frames
					return false
				end
				if not movieClicked and frames >= movieSeen + 2 then
					local r, g, b = Vantorix_ReadPixel(LANTERN.x, LANTERN.y)
					check(r ~= nil and r > 200 and g > 150 and b < r,
						string.format('the movie\'s lantern reads %s, %s, %s', tostring(r), tostring(g), tostring(b)))
					print(string.format('e2e: the opening movie\'s lantern glows %d, %d, %d', r, g, b))
					e2e.click(LANTERN.x, LANTERN.y)
					movieClicked = true
				end
				return false
			end
			-- Ended by the click, well before its own end.
			return movieClicked and Vantorix_IsMenuOnStack('START')
		end },
	{ name = 'the start menu plays the menu song', frames = 600, done = songPlays(MUSIC_MENU) },
	-- The options' Movies button (sample/resources/UI.menu) opens the movies screen, which lists the
	-- opening movie seen (MoviDesc) and plays it again; the movie comes back to it, and the start
	-- menu is shown again.
	{ name = 'the movies screen lists the opening movie and replays it', frames = 900,
		start = function()
			openMovies()
			check(rawequal(e:GetActiveEngine(), moviesScreen), 'the movies screen is not shown')
			check(Vantorix_GetCurrentScreenName() == 'MOVIES', 'the top menu is ' .. Vantorix_GetCurrentScreenName())
			local first = list_GUIMOVIE_0_0 ~= nil and list_GUIMOVIE_0_0[1] or nil
			check(first ~= nil and first.movieCode == 'LOGO' and #list_GUIMOVIE_0_0 == 1,
				'the movies listed: ' .. tostring(first and first.movieCode))
			movieChoose(1)
			check(moviesScreen:IsPlayButtonClickable(), 'the opening movie cannot be played')
			moviesScreen:OnPlayButtonClick()
			check(rawequal(e:GetActiveEngine(), projector), 'the projector does not play the movie')
		end,
		done = function()
			if not rawequal(e:GetActiveEngine(), moviesScreen) then return false end
			e:SelectEngine(startEngine)
			return true
		end },
	{ name = 'the start menu is back after the movies', frames = 120,
		done = function() return Vantorix_IsMenuOnStack('START') end },
	{ name = 'the multiplayer button opens the connection screen', frames = 120,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('START_MULTIPLAYER_BUTTON')) end,
		done = function()
			return Vantorix_IsMenuOnStack('CONNECTION') and rawequal(e:GetActiveEngine(), connectionScreen)
		end },
	{ name = 'the connection screen\'s cancel returns to the start menu', frames = 120,
		start = function() connectionScreen:OnMainCancelButtonClick() end,
		done = function()
			if not Vantorix_IsMenuOnStack('START') or not rawequal(e:GetActiveEngine(), startEngine) then return false end
			check(not Vantorix_IsMenuOnStack('CONNECTION') and not Vantorix_IsMenuOnStack('CONNECTION_WAITING_FOR_PROVIDER'),
				'a connection menu stayed')
			check(not Vantorix_NetworkState().session, 'a session stayed open')
			return true
		end },
	{ name = 'the new-game button opens character creation on its first summary', frames = 120,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('START_NEW_GAME_BUTTON')) end,
		done = function()
			if not Vantorix_IsMenuOnStack('CHARGEN') then return false end
			check(rawequal(e:GetActiveEngine(), createCharScreen), 'character creation is not the active screen')
			check(createCharScreen:GetCurrentStep() == 0 and createCharScreen:GetEngineState() == 1,
				'the creation did not start at its first step for a new game')
			check(chargen.information == Vantorix_FetchString(0xF00000 + 296) and chargen.information ~= '',
				'the summary reads "' .. tostring(chargen.information) .. '"')
			return true
		end },
}
local saveRefusal = nil
-- The splash pictures' ground, inside the 256 x 192 picture centred in the 1024 x 768 window.
local SPLASH_GROUND = {x = 390, y = 294}
local splashSeen, splashFrames = {}, 0
local frameEndSteps = {
	-- The new party settles in the village first: a fight nearby or a conversation refuses a save.
	{ name = 'the village\'s game may be saved', frames = 900,
		done = function()
			local may, reason = Vantorix_MpCanSave()
			saveRefusal = reason
			return may == true
		end,
		report = function(text) print('e2e: ' .. text .. ' the save is refused with ' .. tostring(saveRefusal)) end },
	-- Escape opens it; an action-bar mode left set is what a first Escape ends instead.
	{ name = 'the escape menu opens over the paused world', frames = 90,
		start = function() e2e.key('Escape') end,
		done = function(frames)
			if Vantorix_IsMenuOnStack('ESC_MENU') then return Vantorix_WorldPaused() == true end
			if frames % 30 == 0 then e2e.key('Escape') end
			return false
		end },
	{ name = 'the escape menu\'s options show their panel over it and close again', frames = 60,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('ESC_MENU_OPTIONS_BUTTON')) end,
		done = function()
			if optionsShown == nil then
				if not Vantorix_IsMenuOnStack('OPTIONS_GAMEPLAY') then return false end
				optionsShown = true
				Vantorix_ClickItem(Vantorix_FindUIItemByName('OPTIONS_GAMEPLAY_BACK_BUTTON'))
				return false
			end
			return not Vantorix_IsMenuOnStack('OPTIONS_GAMEPLAY') and Vantorix_IsMenuOnStack('ESC_MENU')
		end },
	{ name = 'the escape menu\'s save button opens the save list', frames = 60,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('ESC_MENU_SAVE_BUTTON')) end,
		done = function()
			check(not Vantorix_IsMenuOnStack('POPUP_INFO'), 'the save was refused: ' .. tostring(TEXT_popup_info) .. ' ' .. popupInfoText())
			return Vantorix_IsMenuOnStack('SAVE') and not Vantorix_IsMenuOnStack('ESC_MENU')
		end },
	{ name = 'the game is saved as "Village" and play goes on', frames = 120,
		start = function()
			saveNameEdit = SAVE_NAME
			Vantorix_ClickItem(Vantorix_FindUIItemByName('SAVE_SAVE_BUTTON'))
		end,
		done = function(frames)
			if Vantorix_IsMenuOnStack('SAVE') then return false end
			check(rawequal(e:GetActiveEngine(), worldScreen), 'the save did not return to the world')
			check(Vantorix_WorldPaused() == false, 'the world stays paused after the save')
			local found = false
			for _, name in ipairs(Vantorix_SaveGames()) do
				if name == SAVE_FOLDER then found = true end
			end
			-- A few frames more, for the pictures the frame after the save takes.
			return found and frames > 10
		end },
	{ name = 'the escape menu quits to the start menu', frames = 120,
		start = function() worldScreen:OnLeftPanelButtonClick(7) end,
		done = function()
			if not quitClicked then
				if not Vantorix_IsMenuOnStack('ESC_MENU') then return false end
				Vantorix_ClickItem(Vantorix_FindUIItemByName('ESC_MENU_QUIT_BUTTON'))
				quitClicked = true
				return false
			end
			return Vantorix_IsMenuOnStack('START') and rawequal(e:GetActiveEngine(), startEngine) and
				Vantorix_VisibleArea() == nil
		end },
	{ name = 'the load screen lists "000000007-Village" with its screenshot', frames = 120,
		start = function() Vantorix_ClickItem(Vantorix_FindUIItemByName('START_LOAD_BUTTON')) end,
		done = function()
			if not Vantorix_IsMenuOnStack('LOAD') then return false end
			local slot = nil
			for _, entry in ipairs(gameSaves.files) do
				if entry.fileName == SAVE_FOLDER then slot = entry end
			end
			check(slot ~= nil, 'the load list has no ' .. SAVE_FOLDER)
			check(slot.slotName == SAVE_NAME and slot.hasScreenShot == 1,
				string.format('the listed save is "%s" with screenshot %s', tostring(slot.slotName),
					tostring(slot.hasScreenShot)))
			return true
		end },
	{ name = 'the save loads back into the village', frames = 600,
		start = function() check(loadScreen:LoadGame(SAVE_FOLDER) == true, 'the listed save did not load') end,
		done = function()
			return Vantorix_VisibleArea() == 'VILLAGE' and rawequal(e:GetActiveEngine(), worldScreen) and
				#Vantorix_Party().portraits > 0 and not Vantorix_IsMenuOnStack('LOAD')
		end },
	-- A script asks for the splash pictures (SplashSc: SPLASH1 night-blue, then SPLASH2 dawn-orange,
	-- 256 x 192 centred on black): the start screen hands over to the splash sequence, which shows
	-- both in turn, and the start menu follows.
	{ name = 'a script\'s splash pictures show in turn before the start menu', frames = 400,
		start = function() order('ShowSplashPictures()', true) end,
		done = function()
			local active = e:GetActiveEngine()
			if rawequal(active, startEngine) and Vantorix_IsMenuOnStack('START') and splashSeen[2] then
				check(splashSeen[1] ~= nil and splashSeen[1] < splashSeen[2],
					'the splash pictures came out of turn: ' .. tostring(splashSeen[1]) .. ', ' .. tostring(splashSeen[2]))
				return true
			end
			if rawequal(active, worldScreen) or rawequal(active, startEngine) then return false end
			-- The splash screen draws each picture on its first two frames: every frame is read back.
			local r, g, b = Vantorix_ReadPixel(SPLASH_GROUND.x, SPLASH_GROUND.y)
			local br, bg, bb = Vantorix_ReadPixel(100, 100)
			if r ~= nil and br == 0 and bg == 0 and bb == 0 then
				local picture = (b > r and b > 0x30) and 1 or (r > 0xA0 and g > 0x50 and b < 0x60) and 2 or nil
				if picture ~= nil and splashSeen[picture] == nil then
					splashSeen[picture] = splashFrames
					print(string.format('e2e: splash picture %d reads %d, %d, %d on black', picture, r, g, b))
				end
			end
			splashFrames = splashFrames + 1
			Vantorix_CaptureFrame()
			return false
		end },
}
local FRONT_STEPS = #frontSteps
local QUEST_STEPS = #steps
for i = #steps, 1, -1 do
	table.insert(frontSteps, FRONT_STEPS + 1, steps[i])
end
for _, step in ipairs(frameEndSteps) do
	table.insert(frontSteps, step)
end
steps = frontSteps

-- The quest's steps are played on the world screen, which the start menu would cover; the quest's
-- figures are those of its own end, before the save's frame.
local questPlaying, questSummary = false, ''
local function whenDone(step, after)
	local done = step.done
	step.done = function(frames, since)
		if not done(frames, since) then return false end
		after()
		return true
	end
end
whenDone(steps[FRONT_STEPS], function() questPlaying = true end)
whenDone(steps[FRONT_STEPS + QUEST_STEPS], function()
	questPlaying = false
	questSummary = string.format('the quest was played through: SampleQuest %d, gold %d from %d, experience %d from %d',
		global('SampleQuest'), Vantorix_PartyGold(), startGold, Vantorix_CreatureStat(HERO, XP), startXp)
end)
local walk = e2e.steps(steps, function()
	return questSummary .. '; the game was saved as ' .. SAVE_FOLDER .. ' and loaded back; the splash pictures showed'
end, function() return string.format('area %s, dialog %s', tostring(Vantorix_VisibleArea()), tostring(Vantorix_Dialog())) end,
	-- A step's done is asked on the frame its start ran: the fights' frames are played that way.
	true)

e2e.run(function(frames)
	noteBattleSong()
	noteShooters()
	noteBloodAndSparkles()
	if questPlaying and Vantorix_IsMenuOnStack('START') then
		Vantorix_PopMenu('START')
	end
	listen()
	return walk(frames)
end)
