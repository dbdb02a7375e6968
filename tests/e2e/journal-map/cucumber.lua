-- The journal and the world map of the sample adventure. In the village the elder's script gives
-- the quest of the well-lantern (string 1004): it enters chapter 0 of the journal open, its first
-- line shows in the message log, and the journal screen of the sample (resources/includes.lua)
-- is told of it, flashes it and highlights its button. The case completes the quest, adds a note
-- of its own and edits it; the elder's script raises the reputation and gives experience, whose
-- lines show. On the world map (sample/worldmap/WORLDMAP.wmp.txt) the woods and the barrow are
-- hidden: leaving the village eastwards reveals the woods, the party walks there and the woods
-- are visited, and once the journey from the woods eastwards reveals the barrow the route from
-- the village to the barrow goes through the woods (5 periods) rather than along the direct
-- southern road (9).

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local QUEST = 1004
local VISIBLE, REACHABLE, VISITED = 1, 4, 8

local function entry(strref)
	for _, chapter in ipairs(Vantorix_Journal()) do
		for _, e in ipairs(chapter.entries) do
			if e.strref == strref then return e, chapter.chapter end
		end
	end
	return nil
end

local function logHas(part)
	for _, line in ipairs(Vantorix_MessageLog()) do
		if string.find(line, part, 1, true) then return true end
	end
	return false
end

local function area(name)
	for _, a in ipairs(Vantorix_WorldMap().areas) do
		if a.name == name then return a end
	end
	return nil
end

local function has(flags, bit) return flags % (bit * 2) >= bit end

local note = nil

local steps = {
	{ name = 'the village loads and Brann joins', frames = 300,
		start = function()
			check(Vantorix_LoadArea('VILLAGE') == true, 'the village did not load')
			check(Vantorix_JoinParty('PREMADE1') ~= nil, 'Brann did not join')
		end,
		done = function() return #Vantorix_Party().portraits >= 1 end },
	{ name = 'the elder\'s script gives the quest', frames = 120,
		start = function()
			check(Vantorix_Journal()[1] == nil, 'the journal of a new game is not empty')
			check(Vantorix_CreatureAction('Elder', 'AddJournalEntry(1004,1)', true) == true, 'the elder is not here')
		end,
		done = function()
			local quest, chapter = entry(QUEST)
			if quest == nil then return false end
			check(chapter == 0 and quest.type == 1, 'the quest is in chapter ' .. chapter .. ' of type ' .. quest.type)
			check(string.find(quest.text, 'The Well-Lantern', 1, true) == 1, 'the quest reads ' .. quest.text)
			check(quest.unread == 255, 'the quest is read already')
			check(journalEntries[QUEST] ~= nil and journalEntries[QUEST].type == 1, 'the journal screen was not told')
			check(journalHighlight == QUEST, 'the journal button was not highlighted')
			check(journalFlash ~= nil and journalFlash.strref == QUEST and journalFlash.title == 15728776,
				'the quest did not flash')
			return logHas('The Well-Lantern')
		end },
	{ name = 'the quest is completed', frames = 1,
		done = function()
			Vantorix_Journal('done', QUEST)
			check(entry(QUEST).type == 2, 'the quest is still open')
			check(journalEntries[QUEST].type == 2, 'the journal screen still shows it open')
			check(#quests == 1 and quests[1].strref == QUEST, 'the quest table does not hold the quest')
			-- The same text again changes nothing but its type: one entry.
			Vantorix_Journal('add', QUEST, 2)
			check(#Vantorix_Journal()[1].entries == 1, 'the quest was added twice')
			return true
		end },
	{ name = 'a note is added and edited', frames = 1,
		done = function()
			local journal, reference = Vantorix_Journal('note', 'Ask the smith about the old gate')
			check(reference ~= nil and reference >= 3000000, 'the note got no user reference')
			note = reference
			check(entry(note).text == 'Ask the smith about the old gate', 'the note reads ' .. tostring(entry(note).text))
			check(entry(note).type == 0, 'a note is a plain entry')
			chapter = 0
			Vantorix_Journal('edit', note, 'The gate key opens the barrow door')
			check(entry(note).text == 'The gate key opens the barrow door', 'the edit did not take')
			check(#Vantorix_Journal()[1].entries == 2, 'the chapter holds ' .. #Vantorix_Journal()[1].entries)
			Vantorix_Journal('edit', note, '')
			check(entry(note) == nil, 'an emptied note stayed')
			check(journalEntries[note] == nil, 'the journal screen kept the emptied note')
			return true
		end },
	{ name = 'reputation and experience show their lines', frames = 120,
		start = function()
			check(Vantorix_CreatureAction('Elder', 'ReputationInc(2)\nAddexperienceParty(300)', true) == true,
				'the elder is not here')
		end,
		done = function() return logHas('Reputation gained:2') and logHas('Experience gained: ') end },
	{ name = 'leaving the village eastwards reveals the woods', frames = 1,
		done = function()
			local map = Vantorix_WorldMap()
			check(map ~= nil and #map.areas == 3, 'the world map is not the sample\'s')
			check(#map.links == 6, 'the world map has ' .. #map.links .. ' links')
			check(area('VILLAGE').flags == 13, 'the village has flags ' .. area('VILLAGE').flags)
			check(area('WOODS').flags == 2 and area('BARROW').flags == 2, 'the woods or the barrow show already')
			check(Vantorix_WorldMap('route', 'VILLAGE', 'BARROW') == nil, 'a route leads to the hidden barrow')
			Vantorix_WorldMap('leave', 'VILLAGE', 'east')
			local woods = area('WOODS').flags
			check(has(woods, VISIBLE) and has(woods, REACHABLE), 'the woods were not revealed: ' .. woods)
			check(area('BARROW').flags == 2, 'the barrow was revealed from the village')
			return true
		end },
	{ name = 'the party walks to the woods and visits them', frames = 1500,
		start = function() check(Vantorix_UseRegion('ToWoods') == true, 'the village has no exit to the woods') end,
		done = function() return Vantorix_VisibleArea() == 'WOODS' and has(area('WOODS').flags, VISITED) end },
	{ name = 'the route to the barrow goes through the woods', frames = 1,
		done = function()
			Vantorix_WorldMap('leave', 'WOODS', 'east')
			check(has(area('BARROW').flags, VISIBLE), 'the barrow was not revealed')
			local route, time = Vantorix_WorldMap('route', 'VILLAGE', 'BARROW')
			check(route ~= nil, 'no route to the barrow')
			check(table.concat(route, ',') == 'WOODS,BARROW', 'the route is ' .. table.concat(route, ','))
			check(time == 5, 'the journey takes ' .. tostring(time))
			local back = Vantorix_WorldMap('route', 'BARROW', 'BARROW')
			check(back ~= nil and #back == 0, 'a journey to where the party is')
			return true
		end },
}

local current, startedAt = 1, nil
e2e.run(function(frames)
	local step = steps[current]
	if step == nil then return 'the quest entered the journal and was done, the note was edited, the map revealed the way' end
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
