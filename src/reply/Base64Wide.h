#pragma once
#include <cstddef>

// Decodes base64 32 characters at a time with AVX2 where the machine has it
// (the choice is made once, at the first call): whole blocks of 32 from in
// up to the first block that holds a byte outside the alphabet ("=" too) or
// the last one that is not whole. Writes 24 bytes a block at out, exactly
// those, which may be in itself or lie before it; returns how many
// characters it read (a multiple of 32, 0 without AVX2). The table decoder
// goes on from there and is what this is tested against.
std::size_t Base64WideBlocks(const unsigned char* in, std::size_t size, char* out);
