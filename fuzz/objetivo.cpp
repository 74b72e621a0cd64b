// The libFuzzer entry of one target, chosen when it is built (ZELVANTO_OBJETIVO).

#include "Objetivos.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo)
{
    return zelvanto::fuzz::ZELVANTO_OBJETIVO(datos, largo);
}
