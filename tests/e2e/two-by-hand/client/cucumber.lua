-- The client of the two-by-hand case, acting only through posted input: the start menu's
-- Multiplayer, the connection screen's address form with the host's address, the password and
-- the player name bob typed, Connect. From then on it plays the two players' road
-- (two_players.lua) over the direct connection: once alice has given bob the second slot, a line
-- in the lobby's chat, Bram made and readied, the village, the walks and the chat, the trip to the
-- woods with the world map alice opens shown here without a pick of bob's, and in the woods the
-- kick, whose reason bob reads on screen.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../together.lua')
dofile(contentPath .. '../../two_players.lua')

e2e.run(handWalk.steps(together.clientOpening('bob', SESSION_PASSWORD), twoPlayers.client('alice', 'bob')))
