#include "platform/Alocador.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void AjustarAlocador()
{
#if defined(__GLIBC__)
    // Setting the threshold explicitly also turns off glibc's dynamic adjustment.
    mallopt(M_MMAP_THRESHOLD, kLimiarBlocoProprio);
#endif
}
