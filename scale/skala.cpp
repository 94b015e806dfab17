#include "scale/skala.h"
