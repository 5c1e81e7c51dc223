/* The OGG Vorbis decoder, compiled once for the audio module (the header carries its own code). */
#define STB_VORBIS_NO_STDIO
#include <stb_vorbis.h>
