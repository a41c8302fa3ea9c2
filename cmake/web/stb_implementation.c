// Debian's libstb carries these implementations on the desktop; the browser build compiles
// the same headers' implementations itself.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
