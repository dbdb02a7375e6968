#include "video/font.h"
