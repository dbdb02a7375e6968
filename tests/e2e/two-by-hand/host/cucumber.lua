-- The host of the two-by-hand case, acting only through posted input: the start menu's
-- Multiplayer, the connection screen's Host, the host's form with the session name, the password
-- and the player name alice typed, New game. From the party lobby on it plays the two players'
-- road (two_players.lua) over the direct connection: bob gets the second slot, both create and
-- ready their characters once each slot's row shows the other's with its class, Start, both walk
-- in the village, a chat line each way, the party leaves for the woods by the world map alice
-- opens and picks on, and there alice kicks bob.
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../together.lua')
dofile(contentPath .. '../../two_players.lua')

e2e.run(handWalk.steps(together.hostOpening('alice', SESSION_PASSWORD), twoPlayers.host('alice', 'bob')))
