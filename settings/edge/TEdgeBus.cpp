#include "TEdgeBus.h"
