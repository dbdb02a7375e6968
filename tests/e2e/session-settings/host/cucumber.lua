-- The host of the session-settings case: hosts "Settings Test" on the case's port and declares itself
-- ready; once the client's player (2) has declared itself ready, it grants the client's slot
-- PURCHASING and gives it party character 1. When the client has declared itself not ready again
-- (after asking for LEADER), the client's slot must still lack LEADER here; a few frames later, so
-- that the last settings reach the client, or once the client has left, it loads the hall MPHALL
-- and passes when its fighter and mage stand there.
dofile(contentPath .. '../../harness.lua')

local PORT = e2e.pairPort(47640)
local PURCHASING, DIALOG, LEADER = 0, 2, 6
local hosted = false
local slot = nil
local unreadySince = nil
local hallLoaded = false

e2e.run(function(frames)
	e2e.check(frames < 5000, 'the case did not finish')
	if not hosted then
		e2e.check(Vantorix_NetHost('Settings Test', '', 'alice', PORT), 'the session could not be hosted')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		hosted = true
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	if slot == nil then
		e2e.check(open and hosting, 'the hosted session is no longer open')
		e2e.check(Vantorix_MpSettings().ready, 'the host is not ready')
		if players[2] ~= 'bob' or not Vantorix_MpPlayerReady(2) then
			return nil
		end
		slot = Vantorix_MpSlotOf(2)
		e2e.check(Vantorix_MpSetPermission(slot, PURCHASING, true), 'the permission could not be set')
		e2e.check(Vantorix_MpSetController(1, slot), 'the character could not be handed over')
		local granted = Vantorix_MpSettings(slot)
		e2e.check(granted.permissions[DIALOG] == 1, 'PURCHASING came without DIALOG on the host')
		e2e.check(granted.controllers[1] == 2, 'character 1 is not player 2s')
		return nil
	end
	if unreadySince == nil then
		if players[2] == 'bob' and Vantorix_MpPlayerReady(2) then
			return nil
		end
		e2e.check(Vantorix_MpSettings(slot).permissions[LEADER] == 0, 'the client granted itself LEADER')
		unreadySince = frames
		return nil
	end
	if players[2] ~= nil and frames - unreadySince < 150 then
		return nil
	end
	-- The hall where the later two-game cases meet loads with its two party creatures.
	if not hallLoaded then
		e2e.check(Vantorix_LoadArea('MPHALL'), 'the multiplayer hall does not load')
		hallLoaded = true
		return nil
	end
	e2e.check(Vantorix_CreatureCell('HallFighter') ~= nil, 'the hall has no fighter')
	e2e.check(Vantorix_CreatureCell('HallMage') ~= nil, 'the hall has no mage')
	return 'hosted, granted the ready client PURCHASING and character 1, kept LEADER from it; the hall loads'
end)
