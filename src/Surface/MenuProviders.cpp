#include "Surface/MenuProviders.h"

MenuProviders& MenuProviders::shared()
{
    static MenuProviders providers;
    return providers;
}
