# Included by RunCase.cmake before the damaged-data case: its runs are made in check.cmake, one
# for each kind of damage, each on its own copy of the installation and its own user folder.
set(case_runs_itself TRUE)
