// The one place the stb image, image-writing and TrueType implementations are compiled; every
// other file includes the headers only.
#define STB_IMAGE_IMPLEMENTATION
// Images are PNG files: the other decoders are left out, so a file of another kind (a PNM header
// that overran the 16-bit conversion, say) is refused as unreadable.
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop
