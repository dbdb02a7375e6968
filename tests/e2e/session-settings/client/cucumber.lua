-- The client of the session-settings case: joins the host on the case's port, declares itself ready,
-- and waits until the host's settings give its slot PURCHASING (and with it DIALOG), list it as
-- ready and hand it party character 1. It then asks for LEADER, which a player without it may not
-- grant itself, and declares itself not ready: once the host's answer to that has come, LEADER
-- must still be missing.
dofile(contentPath .. '../../harness.lua')

local ERROR_NONE, ERROR_CONNECTING = 0, 5
local PURCHASING, DIALOG, LEADER = 0, 2, 6
local stage = 'joining'

e2e.run(function(frames)
	e2e.check(frames < 8000, 'stuck while ' .. stage)
	if stage == 'joining' then
		local code = Vantorix_NetJoin('127.0.0.1:' .. e2e.pairPort(47640), '', 'bob')
		if code == ERROR_CONNECTING then
			return nil
		end
		e2e.check(code == ERROR_NONE, 'joining gave error ' .. code)
		e2e.check(Vantorix_NetCreatePlayer() == ERROR_NONE, 'the player could not be created')
		stage = 'asking to be ready'
		return nil
	end
	local players, open = Vantorix_NetPlayers()
	local settings = Vantorix_MpSettings()
	-- The host may end the session once it has sent the last settings, which are read by then.
	e2e.check(open or stage == 'waiting for the refusal', 'the session closed while ' .. stage)
	if stage == 'asking to be ready' then
		if players[1] ~= 'alice' then
			return nil
		end
		e2e.check(Vantorix_MpSetReady(true), 'no session to be ready in')
		stage = 'waiting for the grants'
		return nil
	end
	if stage == 'waiting for the grants' then
		if not (settings.ready and settings.permissions[PURCHASING] == 1 and settings.controllers[1] == settings.id) then
			return nil
		end
		e2e.check(settings.permissions[DIALOG] == 1, 'PURCHASING came without DIALOG')
		e2e.check(settings.permissions[LEADER] == 0, 'the client leads the session')
		e2e.check(Vantorix_MpSetPermission(settings.slot, LEADER, true), 'the request could not be made')
		e2e.check(Vantorix_MpSetReady(false), 'no session to be unready in')
		stage = 'waiting for the refusal'
		return nil
	end
	if settings.ready then
		return nil
	end
	e2e.check(settings.permissions[LEADER] == 0, 'the client granted itself LEADER')
	e2e.check(settings.permissions[PURCHASING] == 1, 'the client lost PURCHASING')
	return 'ready, granted PURCHASING and DIALOG and character 1, refused LEADER'
end)
