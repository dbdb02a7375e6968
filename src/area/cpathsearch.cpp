#include "area/cpathsearch.h"

void SearchThreadMain() {}
