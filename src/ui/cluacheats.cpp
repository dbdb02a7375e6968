#include "ui/cluacheats.h"

#include "ui/korvanlua.h"

CLUACheats* CLUACheats::NewInstance() { return NewBoundInstance<CLUACheats>(); }
