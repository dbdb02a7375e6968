-- The together case's save, once both games have been through the barrow: the host saves the
-- game of the two of them (the client answers the save's signal), loads the save again and finds
-- both characters back in their party slots in the barrow; it prints them as "together save
-- host: ..." lines, which check.cmake reads.
save = {
	NAME = '000000042-Together',
	stage = 'saving',
	loaded = nil,
	ids = nil,
}

-- "slot <n> <name> in <area>" for the party slots 0 and 1, and their object ids (a loaded game
-- makes its creatures anew).
local function slots()
	local parts, ids = {}, {}
	for _, entry in ipairs(Vantorix_PartySlots()) do
		if entry.slot <= 1 then
			parts[#parts + 1] = string.format('slot %d %s in %s', entry.slot, entry.name, entry.area)
			ids[#ids + 1] = entry.id
		end
	end
	return table.concat(parts, ', '), table.concat(ids, ',')
end

-- The host's steps; true once the loaded save shows both characters.
function save.host(frames)
	if save.stage == 'saving' then
		local shown, ids = slots()
		save.ids = ids
		print('together save host: before saving ' .. shown)
		e2e.check(Vantorix_SaveGame(save.NAME), 'the host could not save the game')
		print('together save host: saved ' .. save.NAME)
		save.stage = 'loading'
		return false
	end
	if save.stage == 'loading' then
		e2e.check(Vantorix_LoadGame(save.NAME), 'the host could not load its save')
		save.loaded = frames
		save.stage = 'looking'
		return false
	end
	if frames - save.loaded < 30 then
		return false
	end
	local shown, ids = slots()
	e2e.check(ids ~= save.ids, 'the party is the one from before the load (' .. ids .. '): nothing was loaded')
	print('together save host: loaded ' .. shown)
	return true
end
