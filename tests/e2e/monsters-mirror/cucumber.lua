-- The beasts with "Sprite Mirror" 1 (setup.cmake): the case of monsters, whose east facings now
-- come from the west files drawn mirrored, no "E" file being read.
dofile(contentPath .. '../monsters/cucumber.lua')
