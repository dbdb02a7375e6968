-- The big monsters with "Sprite Mirror" 1 (setup.cmake): the case of big-monsters, whose east
-- facings now come from the west files drawn mirrored, no "E" file being read.
dofile(contentPath .. '../big-monsters/cucumber.lua')
