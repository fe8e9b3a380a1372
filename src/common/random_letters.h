#ifndef BRIM_COMMON_RANDOM_LETTERS_H
#define BRIM_COMMON_RANDOM_LETTERS_H

#include <cstddef>
#include <functional>
#include <string>

// Fills `length` bytes at `buffer` with random bytes, or throws `error`.
typedef std::function<void(unsigned char* buffer, std::size_t length)> RandomBytes;

// Fills `length` bytes from the kernel's random source (getrandom), waiting
// for it to be seeded. Throws `error` (system) when the kernel gives none.
// Any thread.
void kernelRandomBytes(unsigned char* buffer, std::size_t length);

// `count` letters from a to z, each equally likely: bytes that would favour
// the first letters (256 is no multiple of 26) are drawn again. Failures of
// `source` pass unchanged.
std::string randomLetters(std::size_t count, const RandomBytes& source = kernelRandomBytes);

#endif
