// CCrypt: the text scrambler. A scrambled text is the marker 0xFF 0xFF followed by the
// text XORed with a repeating 64-byte key. This keeps casual readers from editing the
// game's text data with a text editor; it is obfuscation, not secrecy: the key ships
// inside the program and anyone can undo it. Never use it to protect anything.
#pragma once

class CCrypt {
  public:
    // The 2 bytes that begin every scrambled text.
    static const unsigned char ENCRYPT_HEADER[2];
    // The key table; byte k of a text is XORed with ENCRYPT_KEY[k % 64].
    static const unsigned char ENCRYPT_KEY[64];

    // Unscrambles length bytes at buffer in place: the marker is removed (the text moves to
    // the front and length shrinks by 2) and the key is applied. False, with nothing
    // changed, when the buffer does not begin with the marker (also for a null buffer or a
    // length below 2).
    static bool DecryptText(char* buffer, int& length);

    // Scrambles length bytes at buffer in place: the key is applied, the text moves 2 places
    // towards the end and the marker is written in front, so length grows by 2. The buffer
    // must have 2 spare bytes behind length. An empty buffer becomes the marker alone.
    // False, with nothing changed, when the buffer already begins with the marker (it is
    // taken as scrambled already), for a null buffer or a negative length.
    static bool EncryptText(char* buffer, int& length);
};
