-- The shop step of the together case, run by both games after the game-flow steps: both games
-- hold the two characters as party members; the host's fighter earns the party gold; once the gold
-- has reached the client, its mage opens the village shop SHOP for itself (the client holds
-- PURCHASING since the chest step), buys one healing potion through the store screen's
-- buy-and-sell panel and leaves the shop. The host counts the shop's potions before and after:
-- the store the host keeps for the session holds one fewer once the client has left (read back
-- as it is written out). Each game then prints "shop <role>: ..." lines of the mage's items and
-- the party's gold, which check.cmake compares; the client tells the host with the signal 'a'
-- once it has left the shop and sees the potion on the mage.
shop = {
	STORE = 'SHOP',
	ITEM = 'POTHEAL',
	GOLD = 100,
	stage = 'start',
	stock = nil,
	asked = nil,
	gold = nil,
	settled = nil,
}

local function ui(chunk) return Vantorix_LuaValue(chunk) end

local function storeShown() return ui('rawequal(e:GetActiveEngine(), storeScreen)') == 'true' end
local function worldShown() return ui('rawequal(e:GetActiveEngine(), worldScreen)') == 'true' end

-- The potions the shop has in stock, as the store is written.
local function stock()
	local _, _, count = Vantorix_StorePrices(shop.STORE, shop.ITEM)
	return count
end

-- Whether the mage carries the shop's potion anywhere.
local function mageHasPotion()
	return together.mageHas(shop.ITEM)
end

-- A shop serves party members only, and the party's gold and experience go to them: the start
-- made both characters of the party slots members on each game.
local function join(role)
	local portraits = {}
	for _, member in ipairs(Vantorix_Party().portraits) do
		portraits[member.name or ''] = true
	end
	for _, name in ipairs({'HallFighter', 'HallMage'}) do
		e2e.check(portraits[name], string.format('%s is no party member on the %s', name, role))
	end
end

-- The mage's items by slot and the party's gold (the client may already be on its way on).
local function report(role)
	local items = {}
	for index = 0, 38 do
		local name = together.seen(1).items[index]
		if name ~= nil then
			items[#items + 1] = index .. '=' .. name
		end
	end
	print(string.format('shop %s: mage items %s', role, table.concat(items, ',')))
	print(string.format('shop %s: party gold %d', role, Vantorix_PartyGold()))
end

-- Both games: true once the mage has shown the potion here for a while.
local function settled(frames)
	return together.held(shop, mageHasPotion() and worldShown(), frames, 30)
end

-- The client's steps: nil while under way, true once done.
function shop.client(frames)
	if shop.stage == 'start' then
		join('client')
		shop.stage = 'waiting for gold'
		return nil
	end
	if shop.stage == 'waiting for gold' then
		if Vantorix_PartyGold() < shop.GOLD then
			return nil
		end
		e2e.check(not mageHasPotion(), 'the mage carries a healing potion before the shop')
		e2e.check(Vantorix_CreatureAction(together.walkers()[1], 'StartStore("' .. shop.STORE .. '",Myself)', false),
			'the shop was not asked for')
		print('shop client: the mage opens the shop')
		shop.stage = 'opening'
		shop.asked = frames
		return nil
	end
	if shop.stage == 'opening' then
		if not storeShown() then
			e2e.check(frames - shop.asked < 900, 'the client\'s shop did not open')
			if frames % 300 == 0 then
				local plain = Vantorix_MessageLog()
				local current, queued = Vantorix_CreatureOrder(together.walkers()[1])
				print(string.format('shop client waits for the shop: mage action %s next %s, last line %s',
					tostring(current), tostring(queued), tostring(plain[#plain])))
			end
			return nil
		end
		ui('storeScreen:UpdateBuySellPanel()')
		local index = tonumber(ui(string.format("(function() for i, r in ipairs(store.storeItems or {}) do " ..
			"if r.item ~= nil and r.item.res == '%s' then return i - 1 end end return -1 end)()", shop.ITEM)))
		e2e.check(index ~= nil and index >= 0, 'the client\'s shop shows no ' .. shop.ITEM)
		ui(string.format('storeScreen:SelectStoreItem(%d, true)', index))
		local gold, cost = Vantorix_PartyGold(), tonumber(ui('storeScreen:GetStoreCost()'))
		e2e.check(cost ~= nil and cost > 0 and ui('storeScreen:IsBuyItemButtonClickable()') == 'true',
			'the shop will not sell the potion (' .. tostring(cost) .. ')')
		ui('storeScreen:OnBuyItemButtonClick()')
		-- The party's gold changes on every machine as the host's message says.
		shop.gold = gold - cost
		print(string.format('shop client: bought a potion for %d gold', cost))
		ui('storeScreen:OnMainCancelButtonClick()')
		shop.stage = 'leaving'
		return nil
	end
	if shop.stage == 'leaving' then
		if not settled(frames) then
			if frames % 300 == 0 then
				print(string.format('shop client waits: world shown %s, potion on the mage %s', tostring(worldShown()),
					tostring(mageHasPotion())))
			end
			return nil
		end
		e2e.check(Vantorix_PartyGold() == shop.gold, string.format('the potion left %d gold, not %d', Vantorix_PartyGold(),
			shop.gold))
		report('client')
		e2e.check(Vantorix_MpSignal('S', 'a'), 'the shop\'s signal did not go')
		shop.stage = 'done'
	end
	return true
end

-- The host's steps: nil while under way, true once both games show the purchase.
function shop.host(frames)
	if shop.stage == 'start' then
		join('host')
		shop.stock = stock()
		e2e.check(shop.stock ~= nil and shop.stock > 1, 'the shop has no potions to sell: ' .. tostring(shop.stock))
		e2e.check(Vantorix_CreatureAction(together.walkers()[0], 'GiveGoldForce(' .. shop.GOLD .. ')', false),
			'the party was not given gold')
		print(string.format('shop host: the shop holds %d potions', shop.stock))
		shop.stage = 'waiting for the client'
		return nil
	end
	if shop.stage == 'waiting for the client' then
		local came = Vantorix_MpWaitSignal('S', 'a')
		e2e.check(came ~= 255, 'the session ended before the client bought the potion')
		if came == 0 then
			return nil
		end
		shop.stage = 'looking'
		return nil
	end
	if shop.stage == 'looking' then
		if not settled(frames) then
			return nil
		end
		local now = stock()
		e2e.check(now == shop.stock - 1, string.format('the host\'s shop holds %s potions after the purchase, not %d',
			tostring(now), shop.stock - 1))
		print(string.format('shop host: the shop holds %d potions after the client\'s purchase', now))
		report('host')
		shop.stage = 'done'
	end
	return true
end
