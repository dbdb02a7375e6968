# Included by RunCase.cmake before the menu editor case runs: the interface editor's option on
# the command line, and the sample's menu text in the user's override folder, so that the editor
# writes it back there (into the user folder of this run, never into the shared installation).
list(APPEND case_arguments --set "Program Options" "UI Edit Mode" 1)
file(MAKE_DIRECTORY ${writable}/override)
file(COPY ${CASE_DIR}/../../../sample/resources/UI.menu DESTINATION ${writable}/override)
