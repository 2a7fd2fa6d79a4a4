#include "Surface/MenuProviders.h"
