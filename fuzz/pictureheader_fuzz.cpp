// The check that a downloaded picture is a PNG or JPEG of an allowed size,
// read from its first bytes, on arbitrary bytes. Compiled in from its source
// so it is instrumented without the rest of the game.
#include <cstddef>
#include <cstdint>

#include "src/promo/PictureHeader.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const PictureHeader header = readPictureHeader(data, size);
    const bool accepted = checkPicture(data, size).empty();
    // An accepted picture names its kind and a size within the limits.
    if (accepted && (header.kind == PictureHeader::Kind::None || header.width < 1 || header.width > 1024 ||
                     header.height < 1 || header.height > 1024))
        __builtin_trap();
    if (header.kind == PictureHeader::Kind::None && (header.width != 0 || header.height != 0)) __builtin_trap();
    return 0;
}
