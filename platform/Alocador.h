#pragma once
// The panel holds about 14 MB of heap for weeks, but every change of its layout (the
// status strip coming or going) rescales the background into a new image of several
// megabytes and frees the old one. glibc raises its mmap threshold the first time
// such a block is freed, so later ones come from the heap and stay resident after
// they are freed: the process grew 4 MB at its first outage and never gave it back.
// Fixing the threshold keeps large blocks in their own mappings, returned to the
// system when freed. Nothing to do on other C libraries.
void AjustarAlocador();

// The fixed threshold, in bytes (glibc's own default start value).
inline constexpr int kLimiarBlocoProprio = 128 * 1024;
