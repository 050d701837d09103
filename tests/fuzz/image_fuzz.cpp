// Image decoding from memory: PNG and JPEG by signature, fed damaged and forged files. A
// picture that decodes must hold exactly its sides' pixels.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "scene/CCImage.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::freopen("/dev/null", "w", stdout);  // the decoders' refusal lines
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 22)) return 0;
    scenegraph::CCImage* image = new scenegraph::CCImage();
    if (image->initWithImageData(data, int(size))) {
        const size_t pixels = size_t(image->getWidth()) * image->getHeight();
        const size_t bytes = size_t(image->getDataLen());
        if (pixels == 0 || (bytes != pixels * 4 && bytes != pixels * 3)) std::abort();
    }
    image->release();
    return 0;
}
