/* The fuzz build's own copy of the picture and Ogg Vorbis decoders, compiled from the
 * same Debian libstb-dev headers the shared libstb is built from. Compiled here, they
 * carry the fuzzer's coverage and AddressSanitizer's checks, so fuzzing can steer into
 * the decoders instead of treating them as a black box. The executable's definitions
 * take the place of the shared library's. The game itself uses libstb. */
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_vorbis.h>
