// A check of an Ogg Vorbis stream's three header packets, made before stb_vorbis reads
// them. stb_vorbis takes some sizes in those packets on trust: comment lengths that run
// past their packet, and codebooks whose entries x dimensions overflow its 32-bit size
// arithmetic, make it write outside its buffers. The reference decoder (libvorbis)
// refuses the same streams, so nothing an encoder writes is turned away.
#pragma once

#include <cstdio>

// Reads the pages of the stream from the current position up to the end of the setup
// header and returns false when stb_vorbis must not be given the stream: a broken page
// structure within the headers, headers cut short by the end of the file, comment
// lengths that leave their packet, or a codebook of more than 2^24 values. The stream's
// position afterwards is unspecified.
bool VorbisHeadersSafe(std::FILE* file);
