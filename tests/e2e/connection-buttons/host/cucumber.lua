-- The host of the connection-buttons case, acting only through input at the places the menus
-- show. The start menu's Multiplayer opens the connection screen, whose address form comes up by
-- itself; over it each of the screen's buttons is clicked where the screen shows it and does what
-- it says: Lobby opens the lobby's wait, whose Cancel leaves the screen without a form; Direct
-- brings the address form back; Join keeps it, once; Host opens the session's form in its place;
-- Back, over that form, leads to the start menu. The second Multiplayer and the address form's
-- Host open the session's form again, where the session's name and the player's are typed, and
-- New game opens the party lobby; the host waits there until the client (bob) has joined and gone.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../../connection-by-hand/form.lua')
dofile(contentPath .. '../session.lua')
local check, click, shown = e2e.check, handWalk.click, handWalk.shown

Vantorix_NetSessionPort(e2e.pairPort(47660))

-- How many times the menu stands on the stack.
local function count(menu)
	local n = 0
	for _, name in ipairs(Vantorix_MenuStack()) do
		if name == menu then n = n + 1 end
	end
	return n
end
local function formsGone() return not shown('CONNECTION_IP') and not shown('CONNECTION_CREATE') end
-- A step that clicks a button of the connection screen, where the screen shows it, and waits for
-- what the button opens.
local function buttonStep(name, button, opened, frames)
	return { name = name, frames = frames or 60, start = function() click('CONNECTION', button) end, done = opened }
end

local steps = {
	buttonStep('Lobby over the address form', 'CONNECTION_LOBBY_BUTTON', function()
		check(not shown('CONNECTION_CREATE'), 'the click opened the session form: ' .. handWalk.stackText())
		if shown('CONNECTION_WAITING_FOR_PROVIDER') then
			local text = handWalk.shownText('CONNECTION_WAITING_TEXT') or ''
			check(text:find('127.0.0.1', 1, true) ~= nil, 'the lobby\'s wait says: ' .. text)
			return formsGone()
		end
		-- The lobby that cannot be reached may answer within the frame.
		return shown('POPUP_INFO') and formsGone()
	end),
	{ name = 'the lobby\'s wait left', frames = 600,
		done = function()
			if shown('CONNECTION_WAITING_FOR_PROVIDER') then
				if handWalk.clickable('CONNECTION_WAITING_FOR_PROVIDER', 'CONNECTION_WAITING_CANCEL_BUTTON') then
					click('CONNECTION_WAITING_FOR_PROVIDER', 'CONNECTION_WAITING_CANCEL_BUTTON')
				end
				return false
			end
			if shown('POPUP_INFO') then
				click('POPUP_INFO', 'POPUP_INFO_OK_BUTTON')
				return false
			end
			return handWalk.top() == 'CONNECTION' and formsGone()
		end },
	buttonStep('Direct', 'CONNECTION_DIRECT_BUTTON', function() return shown('CONNECTION_IP') end, 300),
	buttonStep('Join over the address form', 'CONNECTION_JOIN_BUTTON', function(now, since)
		check(not shown('CONNECTION_CREATE'), 'Join opened the session form')
		return now - since > 10 and count('CONNECTION_IP') == 1 and handWalk.top() == 'CONNECTION_IP'
	end),
	buttonStep('Host over the address form', 'CONNECTION_HOST_BUTTON',
		function() return shown('CONNECTION_CREATE') and not shown('CONNECTION_IP') end),
	buttonStep('Back over the session form', 'CONNECTION_BACK_BUTTON',
		function() return shown('START') and not shown('CONNECTION') and formsGone() end),
	{ name = 'the address form again', frames = 300,
		start = function() click('START', 'START_MULTIPLAYER_BUTTON') end,
		done = function() return shown('CONNECTION_IP') end },
}
formHostingSteps(steps, SESSION_NAME, '', 'alice')
steps[#steps + 1] = { name = 'the client joined', frames = 4000, done = function() return formListed('bob') end }
steps[#steps + 1] = { name = 'the client left', frames = 2000, done = function() return not formListed('bob') end }
e2e.run(handWalk.steps(formAddressSteps(steps), function()
	return 'every button of the connection screen did what it says; hosted "' .. SESSION_NAME .. '"'
end))
