#include "game/camera/TerrainRand.hpp"
