-- The host of the session-settings case: hosts "Settings Test" on port 47640 and declares itself
-- ready; once the client's player (2) has declared itself ready, it grants the client's slot
-- PURCHASING and gives it party character 1; it passes when the client has left, its own
-- request for LEADER having changed nothing here.
dofile(contentPath .. '../../harness.lua')

local PORT = 47640
local PURCHASING, LEADER = 0, 6
local hosted = false
local granted = false

e2e.run(function(frames)
	if not hosted then
		e2e.check(Vantorix_NetHost('Settings Test', '', 'alice', PORT), 'the session could not be hosted')
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		hosted = true
		return nil
	end
	local players, open, hosting = Vantorix_NetPlayers()
	e2e.check(open and hosting, 'the hosted session is no longer open')
	local settings = Vantorix_MpSettings()
	e2e.check(settings.ready, 'the host is not ready')
	if not granted then
		e2e.check(frames < 4000, 'the client never declared itself ready')
		if players[2] ~= 'bob' or not Vantorix_MpPlayerReady(2) then
			return nil
		end
		local slot = Vantorix_MpSlotOf(2)
		e2e.check(Vantorix_MpSetPermission(slot, PURCHASING, true), 'the permission could not be set')
		e2e.check(Vantorix_MpSetController(1, slot), 'the character could not be handed over')
		granted = true
		return nil
	end
	if players[2] ~= nil then
		e2e.check(frames < 8000, 'the client never finished')
		return nil
	end
	return 'hosted, granted the ready client PURCHASING and character 1'
end)
