-- The host of the late-join-by-hand case, acting only through posted input: Multiplayer, Host, the
-- form typed and New game; Wren made and readied, Done alone, a walk in the village; then the
-- client's join opens the party lobby, whose third slot alice gives to bob, and her Done once his
-- Cole is ready brings both into the village (road.lua).
dofile(contentPath .. '../../harness.lua')
dofile(contentPath .. '../../hand_walk.lua')
dofile(contentPath .. '../secret.lua')
dofile(contentPath .. '../../two-by-hand/together.lua')
dofile(contentPath .. '../road.lua')

e2e.run(handWalk.steps(together.hostOpening('alice', SESSION_PASSWORD), lateJoin.host('alice', 'bob')))
