// The one translation unit that compiles the stb implementations the renderer uses.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include "engine/render/StbHeaders.hpp"
