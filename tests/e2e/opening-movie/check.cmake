# Included by RunCase.cmake after the opening-movie case has run: the subtitle walk of every movie
# frame found the table it walks.
e2e_log_free_of("${output}" " while the opening movie played" "Expected table on stack before calling parseTableObj")
