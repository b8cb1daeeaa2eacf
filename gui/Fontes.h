#pragma once
#include <QString>

// The layouts are measured for narrow faces (Tahoma, Omnes). Where such a face is not
// installed, a condensed face stands in for it, so fixed-size labels keep their text.
// Returns true when the face is missing (and now substituted).
bool SubstituirFonteAusente(const QString& face);
