-- A store's prices through the automation hook: the sample's smithy STORE01 (150 percent of an
-- item's value asked, 50 paid, 10 less for each piece it holds) stocks two of the sample's
-- swords SW1H01 (20 gold). The case reads, from the store loaded anew each time
-- (Vantorix_StorePrices), what a sword costs there and what the smithy pays for one; then the
-- smithy's yard AREA10 loads, whose script adds swords with the store-stock action (four in
-- place of two), and the store read again pays less for a sword and asks the same.

dofile(contentPath .. '../harness.lua')
local check = e2e.check

local STORE, SWORD = 'STORE01', 'SW1H01'
local AREA = 'AREA10'
local FRAMES = 600

local buyBefore, sellBefore = nil, nil

e2e.run(function(frames)
	if frames == 1 then
		local buy, sell, stock = Vantorix_StorePrices(STORE, SWORD)
		check(buy ~= nil, 'the smithy did not load')
		check(stock == 2, string.format('the smithy holds %s swords, not 2', tostring(stock)))
		-- 20 gold at 150 percent; the smithy pays 50 percent less 2 x 10 for the two it holds.
		check(buy == 30 and sell == 6, string.format('a sword costs %d and sells for %d, not 30 and 6', buy, sell))
		check(Vantorix_StorePrices(STORE, 'NOSUCH') == nil, 'an item without a resource was priced')
		check(Vantorix_StorePrices('NOSTORE', SWORD) == nil, 'a store without a resource was priced')
		buyBefore, sellBefore = buy, sell
		check(Vantorix_LoadArea(AREA) == true, 'the smithy\'s yard did not load')
		return nil
	end
	check(frames < FRAMES, string.format('after %d frames the yard\'s script has not stocked the smithy (Stocked %s)',
		frames, tostring(Vantorix_AreaVariable(AREA, 'Stocked'))))
	if Vantorix_AreaVariable(AREA, 'Stocked') ~= 2 then return nil end
	local buy, sell, stock = Vantorix_StorePrices(STORE, SWORD)
	check(stock == 4, string.format('after the stocking the smithy holds %s swords, not 4', tostring(stock)))
	-- Four held: 50 less 40 falls under the floor of 20 percent.
	check(sell == 4 and sell < sellBefore, string.format('with four swords the smithy pays %d, not 4', sell))
	check(buy == buyBefore, string.format('with four swords a sword costs %d, not %d', buy, buyBefore))
	return string.format('a sword costs %d; the smithy pays %d holding two and %d holding four', buy, sellBefore, sell)
end)
