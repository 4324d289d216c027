// The decoders of the compressed members: methods 1 to 3 (decode) and the
// fast method 4 (decode_f). Both read the current member's compsize bytes
// from arcfile and deliver origsize bytes to fwrite_txt_crc.
#pragma once

namespace arj {

void decode();
void decode_f();
// Frees the dictionary an aborted decode left behind.
void decode_release();
// Which malformed case ended the current member with "Bad Huffman code"
// (a short description), or null.
const char* malformed_case();

}  // namespace arj
